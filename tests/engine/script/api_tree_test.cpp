/*
 * Checks the Lua function `api`, which returns the bound classes and modules as tables that a
 * script can walk. The fixture binds one example of each sort, and Listed turns the part of the
 * tree under "pell" and "alias" into text, one line for each entry, so that a test can compare it
 * whole.
 */
#include "engine/script/api_tree.h"
#include "engine/scene/scene_component.h"
#include "script_fixture.h"

namespace Engine::Script {
namespace {

using Testing::ScriptTest;

struct Crate : SceneComponent {
    int weight = 3;

    int Weight() const { return weight; }
    int Lift(int times) const { return weight * times; }
};

struct Heavy : Crate {};

struct Point {
    float x = 0;
};

float speed = 1;

class ApiTreeTest : public ScriptTest {
protected:
    void SetUp() override {
        const Module game = Globals().Sub("pell").Sub("ruk");
        // `weight` is a field and can be read and written, while `Weight` has only a getter. They
        // therefore appear as g=Weight,weight but s=weight.
        game.Class<Crate>("Crate")
            .Method("Lift", &Crate::Lift)
            .Method("__tostring", [](const Crate&) { return std::string("crate"); })
            .Function("Count", [] { return 2; })
            .Field("weight", &Crate::weight)
            .Property("Weight", &Crate::Weight)
            .Constant("LIMIT", 6);
        game.ValueType<Point>("Point").Constructor<>().Field("x", &Point::x);
        game.Library("Rules").Static("speed", &speed).Constant("MAX", 9);
        game.Sub("Events").Function("OnHit", [](int hit) { return hit; }).Function("OnMiss", [] { return 0; });
        // Heavy is not bound here: the loader runs at its first use and opens the module again by
        // name, because it is given nothing but the Lua state.
        Globals().Sub("pell").Preload("Heavy", typeid(Heavy), [](lua_State* state) {
            Module(state, "pell").Class<Heavy, Crate>("Heavy");
            return 0;
        });
        lua_register(L(), "api", ApiTree);
    }

    /// A line for each class and module of the tree whose path starts with "pell" or "alias".
    std::string Listed() {
        // Each entry's table must be the very value found by evaluating its path, hence rawequal.
        // The result goes into the global `listed`, as a local would be gone when Eval runs its
        // own chunk.
        Run(R"lua(
            local function list(names) return table.concat(names, ",") end
            local lines = {}
            local tree = api()
            for _, c in ipairs(tree.classes) do
                if c.path:find("^pell") or c.path:find("^alias") then
                    assert(rawequal(c.table, c.path:find("^alias") and alias.crate or loadstring("return " .. c.path)()))
                    lines[#lines + 1] = c.path .. " " .. c.name .. " " .. c.kind .. " " .. tostring(c.base) .. " " ..
                                        tostring(c.indexed) .. " f=" .. list(c.functions) .. " g=" .. list(c.getters) ..
                                        " s=" .. list(c.setters) .. " sg=" .. list(c.staticGetters) .. " ss=" ..
                                        list(c.staticSetters)
                end
            end
            for _, m in ipairs(tree.modules) do
                assert(rawequal(m.table, loadstring("return " .. m.path)()))
                lines[#lines + 1] = m.path .. " module f=" .. list(m.functions)
            end
            listed = table.concat(lines, "\n")
        )lua");
        return Eval("listed");
    }
};

// Names sort by byte, so capitals come before underscores and those before small letters. Heavy
// shows only its own members and names Crate as its base, and the constants count as static
// getters without a setter. Modules that hold no functions themselves, such as pell.ruk, get no
// line.
TEST_F(ApiTreeTest, ListsEachClassAndModuleOnceWithItsOwnMembersInNameOrder) {
    // A second path to a class, first in name order: the class is listed once, under it.
    Run("alias = { crate = pell.ruk.Crate, again = pell.ruk.Events }");
    // Engine objects compare and print by the binding layer's own metamethods, and value types print by one.
    EXPECT_EQ(Listed(),
              "alias.crate pell.ruk.Crate object nil false f=Count,Lift,__eq,__tostring g=Weight,weight "
              "s=weight sg=LIMIT ss=\n"
              "pell.Heavy pell.Heavy object pell.ruk.Crate false f=__eq,__tostring g= s= sg= ss=\n"
              "pell.ruk.Point pell.ruk.Point value nil false f=New,__tostring g=x s=x sg= ss=\n"
              "pell.ruk.Rules pell.ruk.Rules library nil false f= g= s= sg=MAX,speed ss=speed\n"
              "alias.again module f=OnHit,OnMiss");
}

TEST_F(ApiTreeTest, BindsTheTypesThatWaitForTheirFirstUse) {
    // rawget looks without calling the metamethod that would bind the type, so the check itself
    // changes nothing. Walking the tree is what binds Heavy.
    EXPECT_EQ(Eval("tostring(rawget(pell, 'Heavy'))"), "nil");
    Listed();
    EXPECT_EQ(Eval("type(rawget(pell, 'Heavy'))"), "table");
}

TEST_F(ApiTreeTest, LeavesOutTheLanguageLibrariesAndTheGlobalFunctions) {
    // Keeps the first part of each path once. Neither the library tables such as string nor the
    // function defined here may add a root of their own.
    Run(R"lua(
        function globalFunction() end
        local seen = {}
        roots = {}
        local tree = api()
        for _, list in ipairs({ tree.classes, tree.modules }) do
            for _, entry in ipairs(list) do
                local root = entry.path:match("^[^.]+")
                if not seen[root] then roots[#roots + 1], seen[root] = root, true end
            end
        end
        table.sort(roots)
        roots = table.concat(roots, ",")
    )lua");
    EXPECT_EQ(Eval("roots"), "pell");
}

} // namespace
} // namespace Engine::Script
