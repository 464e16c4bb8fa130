// Script calls with arbitrary arguments: any function, method, variable and callback constructor of the script API,
// reached with any values a script could give it, in any order, ends in a result or a script error, never a crash.
//
// The whole registry is bound once, in one state. The input is read as a program of up to eight calls: two bytes
// choose the entry, one byte the number of arguments, and each argument is read as a value (see `kHarness`). Each
// input ends with a frame, so that what the calls left for later runs too; then the scenes and objects that it made
// are destroyed and the script's garbage collected, so that inputs do not pile up.

#include "engine/scene/application.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/scene.h"
#include "engine/script/api_tree.h"
#include "engine/script/lua_state.h"
#include "luabind/delegate_factory.h"
#include "luabind/lua_binder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace {

using Engine::Script::LuaState;

constexpr const char* kHarness = R"lua(
local tree = __api()
-- A session given a number as its address would connect to a real host; the network's tests drive them.
local skipped = { Connect = true }

local holder = Engine.SceneObject.New("holder")
local doomed = Engine.SceneObject.New("doomed")
Engine.Object.DestroyImmediate(doomed)
local function cb(...) return ... end
local samples = { holder, holder.transform, doomed, Engine.Vector3.New(1, 2, 3), Engine.Vector2.New(-1, 0.5),
                  Std.Collections.Generic.List_int.New(), Std.Action(cb), typeof(Engine.Camera), typeof(Engine.Scene),
                  Engine.SceneLoadMode.Additive, Beat.Update, coroutine.create(cb), cb }
local ok, camera = pcall(function() return holder:AddComponent(typeof(Engine.Camera)) end)
if ok then samples[#samples + 1] = camera end

local entries = {}
for _, module in ipairs(tree.modules) do
    for _, name in ipairs(module.functions) do
        if not skipped[name] then entries[#entries + 1] = rawget(module.table, name) end
    end
end
for _, class in ipairs(tree.classes) do
    local ok, made = pcall(class.table.New)
    if ok and made ~= nil then samples[#samples + 1] = made end
    -- A session that a script makes is kept until the process ends, as its owner may drop it: only the one made
    -- above is called, or the inputs would pile up sessions.
    local session = class.name:find("Session$") ~= nil
    for _, name in ipairs(class.functions) do
        if not skipped[name] and not (session and name == "New") then
            entries[#entries + 1] = rawget(class.table, name)
        end
    end
    for _, name in ipairs(class.staticGetters) do
        entries[#entries + 1] = function() return class.table[name] end
    end
    for _, name in ipairs(class.staticSetters) do
        entries[#entries + 1] = function(value) class.table[name] = value end
    end
    for _, name in ipairs(class.getters) do
        entries[#entries + 1] = function(target) return target[name] end
    end
    for _, name in ipairs(class.setters) do
        entries[#entries + 1] = function(target, value) target[name] = value end
    end
end

local specials = { 0 / 0, 1 / 0, -1 / 0, -0.0, 0.5, 2 ^ 31, -2 ^ 31 - 1, 2 ^ 32, 2 ^ 53, 2 ^ 63, 1e308, -1e-308 }
local texts = { "", "Data/readme.txt", "../../outside", "/", "Engine", "a\0b", string.rep("x", 300), "[b]",
                "<a href=x>y</a>", "%s%s%n", "\255\254", "New" }

function __fuzz(input)
    local at = 1
    local function byte()
        local b = input:byte(at) or 0
        at = at + 1
        return b
    end
    local function value(depth)
        local kind = byte() % 12
        if kind == 0 then return nil
        elseif kind == 1 then return byte() % 2 == 1
        elseif kind == 2 then return byte() - 128
        elseif kind == 3 then return (byte() * 256 + byte()) * 65536 + byte() * 256 + byte() - 2 ^ 31
        elseif kind == 4 then return specials[byte() % #specials + 1]
        elseif kind == 5 then
            local length = byte() % 40
            local text = input:sub(at, at + length - 1)
            at = at + length
            return text
        elseif kind == 6 then return texts[byte() % #texts + 1]
        elseif kind == 7 and depth < 3 then
            local list, count = {}, byte() % 5
            for i = 1, count do list[i] = value(depth + 1) end
            return list
        elseif kind == 8 then
            local answer = value(depth + 1)
            return function() return answer end
        else return samples[byte() % #samples + 1]
        end
    end
    for _ = 1, 8 do
        if at > #input then return end
        local entry = entries[(byte() * 256 + byte()) % #entries + 1]
        local count = byte() % 6
        local arguments = {}
        for i = 1, count do arguments[i] = value(0) end
        local ok, result = pcall(entry, unpack(arguments, 1, count))
        if not ok and (type(result) ~= "string" or result == "") then
            error("a call failed without a message: " .. tostring(result))
        end
        if ok and result ~= nil and #samples < 200 then samples[#samples + 1] = result end
    end
end
)lua";

struct Harness {
    Harness() {
        const std::filesystem::path data = std::filesystem::temp_directory_path() / "tarn-fuzz-script-calls";
        std::filesystem::create_directories(data);
        Engine::Application::Current().persistentDataPath = data.string();
        Tarn::LuaBind::LuaBinder::Bind(lua.Get());
        Tarn::LuaBind::DelegateFactory::Init(lua.Get());
        lua_register(lua.Get(), "__api", Engine::Script::ApiTree);
        lua.Run(kHarness);
    }

    LuaState lua;
};

/// The scenes and root objects that there are now.
std::set<const Engine::Object*> Existing() {
    std::set<const Engine::Object*> objects;
    std::vector<Engine::Ref<Engine::Scene>> scenes = Engine::Scene::Loaded();
    scenes.push_back(Engine::Scene::Persistent());
    for (const Engine::Ref<Engine::Scene>& scene : scenes) {
        objects.insert(scene.Get());
        for (const Engine::Ref<Engine::SceneObject>& root : scene->Roots()) objects.insert(root.Get());
    }
    return objects;
}

/// Destroys the scenes and root objects that are not among `kept`.
void DestroyAllBut(const std::set<const Engine::Object*>& kept) {
    std::vector<Engine::Ref<Engine::Scene>> scenes = Engine::Scene::Loaded();
    scenes.push_back(Engine::Scene::Persistent());
    for (const Engine::Ref<Engine::Scene>& scene : scenes) {
        if (!kept.contains(scene.Get())) {
            Engine::DestroyImmediate(scene);
            continue;
        }
        const std::vector<Engine::Ref<Engine::SceneObject>> roots = scene->Roots();
        for (const Engine::Ref<Engine::SceneObject>& root : roots) {
            if (root && !kept.contains(root.Get())) Engine::DestroyImmediate(root);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Harness harness;
    static const std::set<const Engine::Object*> kept = Existing();
    lua_State* state = harness.lua.Get();
    const int top = lua_gettop(state);
    lua_getglobal(state, "__fuzz");
    lua_pushlstring(state, reinterpret_cast<const char*>(data), size);
    if (lua_pcall(state, 1, 0, 0) != 0) {
        // Only the harness's own check raises here: a call that failed without telling why.
        std::fprintf(stderr, "%s\n", lua_tostring(state, -1));
        std::abort();
    }
    lua_settop(state, top);
    Engine::FrameLoop::Step(1.0F / 60);
    DestroyAllBut(kept);
    harness.lua.CollectReleased();
    lua_gc(state, LUA_GCCOLLECT, 0);
    return 0;
}
