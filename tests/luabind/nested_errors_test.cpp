/*
 * Raises script errors under native calls that run Lua callbacks, and checks that the calling
 * script catches them with `pcall`. The cases are list callbacks nested in each other, a
 * registered copy callback and coroutines. Each repeats its failures in a loop and then requires
 * an empty Lua stack, so a slot left behind by an unwinding shows up.
 */
#include "api_fixture.h"

// Script errors that pass through native frames on their way out: each one unwinds those frames, frees what they held
// (the leak checker of `./test asan` watches this), and reaches the script that called in, with its message.

namespace Tarn::LuaBind {
namespace {

class NestedErrorsTest : public Testing::ApiTest {};

TEST_F(NestedErrorsTest, AnErrorDeepInNestedCallbacksReachesTheOuterScriptAndLeavesNothingBehind) {
    // The callbacks see a = 1 and b = 3, so the first failure reads "deep 13". `list` holds one
    // element when it is sorted, which needs no comparison, so the direct `fail(a, b)` is what
    // guarantees an error. The second failure throws a table, yet a string must arrive.
    Run(R"(
        local List = Std.Collections.Generic.List_int
        local outer, inner = List.New(), List.New()
        outer:Add(1) outer:Add(2) inner:Add(3)
        local failures = {
            function(a, b) error("deep " .. a .. b) end,
            function(a, b) error({ code = a }) end,
            function(a, b) return Engine.Vector3.New("x", b, 0) end,
            function(a, b) return Tarn.Core.FileSystem.VFileSystem.ReadAllText("Data/missing.txt", 0) end,
            function(a, b) return Engine.SceneObject.New("in between").transform:GetChild(5) end,
        }
        for round = 1, 50 do
            for index, fail in ipairs(failures) do
                local ok, message = pcall(function()
                    outer:ForEach(Std.Action_int(function(a)
                        local list = List.New()
                        list:Add(a)
                        inner:ForEach(function(b)
                            local text = Tarn.Core.FileSystem.VFileSystem.ReadAllText("Data/readme.txt", 0)
                            list:Sort(function(x, y) return fail(a, b) end)
                            list:Add(#text)
                            fail(a, b)
                        end)
                    end))
                end)
                assert(not ok, "no error from failure " .. index)
                assert(type(message) == "string" and message ~= "", "no message from failure " .. index)
                last = message
            end
        end
    )");
    EXPECT_EQ(lua_gettop(L()), 0);
    // `ipairs` ends each round with the fifth failure, so `last` keeps the message about child 5
    // of an object without children.
    EXPECT_THAT(Eval("last"), testing::HasSubstr("Index 5 is outside"));
}

TEST_F(NestedErrorsTest, AnErrorThatNativeCodeRaisesInAScriptCallbackReachesTheScriptThatCalledIt) {
    // The count proves that the callback ran once in each of the 20 calls. After it is cleared,
    // the last call must pass without raising.
    Run(R"(
        local OuterPackage = Tarn.Core.FileSystem.OuterPackage
        local calls = 0
        OuterPackage.RegistCopyFileInner2OuterFunc(function()
            calls = calls + 1
            error("no paths")
        end)
        for round = 1, 20 do
            local ok, message = pcall(OuterPackage.CopyFileInner2Outer)
            assert(not ok and message:find("no paths"), tostring(message))
        end
        assert(calls == 20)
        OuterPackage.ClearCopyFileInner2OuterFunc()
        OuterPackage.CopyFileInner2Outer()
    )");
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(NestedErrorsTest, ErrorsInsideCoroutinesGoTheSameWay) {
    // The first `run()` stops at the yield, before the native calls; the second resumes and fails
    // below both of them. Addition binds tighter than `..`, so 1 + 1 gives "inside 2". A coroutine
    // that failed is dead, hence a new one each round.
    Run(R"(
        local list = Std.Collections.Generic.List_int.New()
        list:Add(1)
        for round = 1, 50 do
            local run = coroutine.wrap(function()
                coroutine.yield(1)
                list:ForEach(function(a)
                    list:ForEach(function(b) error("inside " .. a + b) end)
                end)
            end)
            assert(run() == 1)
            local ok, message = pcall(run)
            assert(not ok and message:find("inside 2"), tostring(message))
        end
    )");
    EXPECT_EQ(lua_gettop(L()), 0);
}

} // namespace
} // namespace Tarn::LuaBind
