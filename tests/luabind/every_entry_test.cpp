/*
 * A Lua script walks the tree of classes and modules that __api returns and calls what it finds
 * through pcall, counting calls and errors; C++ then checks the totals and that known classes were
 * visited. The fixture has to register __api and set the sample globals before the script runs,
 * since the script reads both at its start. A second test holds the exact messages for variables
 * reached with a wrong, nil or destroyed instance.
 */
#include "api_fixture.h"
#include "engine/content/sprite.h"
#include "engine/content/text_asset.h"
#include "engine/scene/scene_object.h"
#include "engine/script/api_tree.h"

#include <string>
#include <vector>

// Every entry that the registry installs, called with every kind and count of arguments: each call gives a result or
// a script error, never a crash, and an instance variable rejects an instance of the wrong type as a method does.

namespace Tarn::LuaBind {
namespace {

// Each value in kinds sits in a table of its own, so that ipairs does not stop at nil, and unpack
// gets an explicit count, which keeps trailing nils. With 24 values and 0 to 5 arguments a
// function gets 144 calls, and as many again with an instance in front if its class has a sample.
// An instance setter gets 24 x 24 calls plus 24 on the sample, 600 in all. Variables go through
// __index and __newindex directly, because normal syntax could not hand them a foreign instance. A
// failure without a text message ends the script.
constexpr const char* kScript = R"lua(
local tree = __api()
local nameOf = {}
for _, class in ipairs(tree.classes) do nameOf[class.table] = class.name end

local holder = Engine.SceneObject.New("holder")
local doomed = Engine.SceneObject.New("doomed")
Engine.Object.DestroyImmediate(doomed)
local samples = {
    ["Engine.SceneObject"] = holder,
    ["Engine.Transform"] = holder.transform,
    ["Engine.SceneComponent"] = holder.transform,
    ["Engine.Camera"] = holder:AddComponent(typeof(Engine.Camera)),
    ["Engine.Scene"] = holder.scene,
    ["Engine.Object"] = holder,
    ["Engine.TextAsset"] = textAsset,
    ["Engine.Sprite"] = sprite,
    ["Engine.SpriteAtlas"] = atlas,
    ["Engine.AssetRequest"] = Engine.Resources.LoadAsync("Nowhere"),
}
local panel = Engine.SceneObject.New("panel")
for _, class in ipairs({ Engine.RectTransform, Engine.Canvas, Engine.CanvasGroup, Engine.UI.Image, Engine.UI.Text,
                         Engine.UI.Button, Engine.UI.Toggle, Engine.UI.Slider, Engine.UI.ScrollRect }) do
    local ok, component = pcall(function() return Engine.SceneObject.New("part"):AddComponent(typeof(class)) end)
    if ok and component ~= nil then samples[nameOf[class]] = component end
end

local function cb() return 1 end
local kinds = {
    { nil }, { 0 }, { 2.9 }, { -1 }, { 1e300 }, { 0 / 0 }, { "" }, { "Data/readme.txt" }, { {} }, { { 1, 2 } },
    { cb }, { true }, { false }, { Engine.Vector3.New(1, 2, 3) }, { holder }, { holder.transform }, { doomed },
    { Std.Collections.Generic.List_int.New() }, { Std.Action(cb) }, { typeof(Engine.Camera) },
    { typeof(Engine.Scene) }, { Engine.SceneLoadMode.Additive }, { Beat.Update }, { coroutine.create(cb) },
}

local calls, errors = 0, 0
local function check(where, ok, result)
    calls = calls + 1
    if not ok then
        errors = errors + 1
        if type(result) ~= "string" or result == "" then
            error(where .. " failed without a message: " .. tostring(result))
        end
    end
end

local function arguments(first, kind, count)
    local list, n = {}, 0
    if first ~= nil then n = 1 list[1] = first end
    for i = 1, count do list[n + i] = kind[1] end
    return list, n + count
end

local function callAll(where, f, sample)
    for _, kind in ipairs(kinds) do
        for count = 0, 5 do
            local list, n = arguments(nil, kind, count)
            check(where, pcall(f, unpack(list, 1, n)))
            if sample ~= nil then
                list, n = arguments(sample, kind, count)
                check(where, pcall(f, unpack(list, 1, n)))
            end
        end
    end
end

for _, class in ipairs(tree.classes) do
    if samples[class.name] == nil then
        local ok, made = pcall(class.table.New)
        if ok and made ~= nil then samples[class.name] = made end
        if rawget(class.table, "IntToEnum") then samples[class.name] = class.table.IntToEnum(0) end
    end
end

-- The functions of modules: callback constructors, and functions such as typeof.
local callbacks = 0
for _, module in ipairs(tree.modules) do
    for _, key in ipairs(module.functions) do
        local where, value = module.path .. "." .. key, rawget(module.table, key)
        callbacks = callbacks + 1
        callAll(where, value)
        local ok, made = pcall(value, cb)
        if ok and type(made) == "userdata" then callAll(where .. "()", function(...) return made(...) end) end
    end
end

local names = {}
for _, entry in ipairs(tree.classes) do
    local name, class, sample = entry.name, entry.table, samples[entry.name]
    names[#names + 1] = name
    for _, member in ipairs(entry.functions) do
        -- A session given a number as its address would connect to a real host; the network's tests drive them.
        if member ~= "Connect" then callAll(name .. "." .. member, rawget(class, member), sample) end
    end
    local meta = sample ~= nil and type(sample) == "userdata" and debug.getmetatable(sample) or nil
    for _, variable in ipairs(entry.getters) do
        if meta then
            for _, kind in ipairs(kinds) do check(name .. "." .. variable, pcall(meta.__index, kind[1], variable)) end
            check(name .. "." .. variable, pcall(meta.__index, sample, variable))
        end
    end
    for _, variable in ipairs(entry.setters) do
        if meta then
            for _, target in ipairs(kinds) do
                for _, value in ipairs(kinds) do
                    check(name .. "." .. variable, pcall(meta.__newindex, target[1], variable, value[1]))
                end
            end
            for _, value in ipairs(kinds) do
                check(name .. "." .. variable, pcall(meta.__newindex, sample, variable, value[1]))
            end
        end
    end
    for _, variable in ipairs(entry.staticGetters) do check(name .. "." .. variable, pcall(function() return class[variable] end)) end
    for _, variable in ipairs(entry.staticSetters) do
        for _, value in ipairs(kinds) do
            check(name .. "." .. variable, pcall(function() class[variable] = value[1] end))
        end
    end
end
result = { calls = calls, errors = errors, classes = #names, callbacks = callbacks }
visitedClasses = names
)lua";

class EveryEntryTest : public Testing::ApiTest {
protected:
    void SetUp() override {
        // The base comes first because the lines below work on its Lua state.
        ApiTest::SetUp();
        lua_register(L(), "__api", Engine::Script::ApiTree);
        using namespace Engine;
        // The script's samples table reads these three globals by name, so the names must match
        // it. A name that did not match would read as nil and leave its class without this
        // instance.
        Push("textAsset", Make<TextAsset>(Bytes("text")));
        Push("sprite", Make<Sprite>());
        Push("atlas", Make<SpriteAtlas>());
    }

    template <class T>
    void Push(const char* name, const Engine::Ref<T>& object) {
        kept.push_back(object);
        // The push uses the object's own type T, not the base under which it is kept, so that the
        // script gets an instance of the right class.
        Engine::Script::Stack<Engine::Ref<T>>::Push(L(), object);
        lua_setglobal(L(), name);
    }

    // References of the test's own, held as the common base so that one list takes objects of
    // different classes.
    std::vector<Engine::Ref<Engine::Object>> kept;
};

TEST_F(EveryEntryTest, AnyCallGivesAResultOrAScriptError) {
    // A failure without a message is raised as an error by the script itself, so it ends this run
    // instead of going into the totals below.
    Run(kScript);
    const int calls = std::stoi(Eval("result.calls"));
    const int errors = std::stoi(Eval("result.errors"));
    // Bounds, not exact counts, as both numbers change with the entries that the registry
    // installs. Some errors show that bad arguments are refused; fewer errors than calls show that
    // others still succeed.
    EXPECT_GT(calls, 10000);
    EXPECT_GT(errors, 0);
    EXPECT_LT(errors, calls);
    // The list becomes a set for lookup by name. A class missing from the walk gives nil below,
    // and the name added to the check tells which one it was.
    Run("visitedSet = {} for _, name in ipairs(visitedClasses) do visitedSet[name] = true end");
    for (const char* name : {"Engine.Object", "Engine.SceneObject", "Engine.Transform", "Engine.Time",
                             "Engine.Application", "Engine.Resources", "Engine.RenderTexture", "Engine.Vector3",
                             "Std.Exception", "Std.Collections.Generic.List_int", "Tarn.Core.FileSystem.OuterPackage",
                             "Tarn.Core.FileSystem.VFileSystem", "Log", "Beat", "Routine", "Engine.UI.Slider",
                             "Tarn.Framework.Asset.AssetManager", "Tarn.Framework.Lua.LuaEventBridge"}) {
        EXPECT_EQ(Eval(std::string("visitedSet['") + name + "']"), "true") << name;
    }
    // This counts the functions found on modules, one for each, not the calls made to them.
    EXPECT_GT(std::stoi(Eval("result.callbacks")), 20);
}

// A getter or setter reached with another value than its instance fails as a method does, with the conversion's
// message, and a nil or destroyed instance gives the text of a nil index.
TEST_F(EveryEntryTest, AVariableChecksItsInstanceAsAMethodDoes) {
    // index and newindex are kept as globals so that the cases can call them with any first
    // argument. Destroying the scene object takes its transform with it, while the script still
    // holds the userdata for that transform.
    Run(R"(
        holder = Engine.SceneObject.New("holder")
        index = debug.getmetatable(holder.transform).__index
        newindex = debug.getmetatable(holder.transform).__newindex
        doomed = Engine.SceneObject.New("doomed").transform
        Engine.Object.DestroyImmediate(doomed.sceneObject)
    )");
    struct Case {
        // A chunk, not an expression: a call may stand alone, but a plain read such as that of
        // doomed.position needs return in front.
        const char* code;
        const char* message;
    };
    // Count comes before type: the colon passes the transform as well, so GetChild with holder and
    // 0 has 3 arguments and is refused for that, while the form with the dot has the right 2 and
    // fails on the instance. A nil and a destroyed instance read alike. The last three cases have
    // a good instance or a static variable and fail on the value assigned.
    const Case cases[] = {
        {"index(holder, 'position')", "Engine.Transform expected, got Engine.SceneObject"},
        {"newindex(holder, 'position', Engine.Vector3.zero)", "Engine.Transform expected, got Engine.SceneObject"},
        {"holder.transform:GetChild(holder, 0)", "no overload for method takes '3' arguments"},
        {"Engine.Transform.GetChild(holder, 0)", "Engine.Transform expected, got Engine.SceneObject"},
        {"index(Engine.Vector3.zero, 'position')", "Engine.Transform expected, got Engine.Vector3"},
        {"index(42, 'position')", "Engine.Transform expected, got number"},
        {"newindex({}, 'position', Engine.Vector3.zero)", "Engine.Transform expected, got table"},
        {"index(nil, 'position')", "attempt to index position on a nil value"},
        {"return doomed.position", "attempt to index position on a nil value"},
        {"holder.transform.position = holder", "Engine.Vector3 expected, got Engine.SceneObject"},
        {"holder.name = {}", "string expected, got table"},
        {"Engine.Time.timeScale = 'fast'", "number expected, got string"},
    };
    // The code is printed with a mismatch, since all cases share this one check.
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.code), c.message) << c.code;
}

} // namespace
} // namespace Tarn::LuaBind
