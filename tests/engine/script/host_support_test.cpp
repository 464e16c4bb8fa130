/*
 * Checks the services around plain binding: finding script files by search templates, calling
 * script functions from C++, carrying values and components across, naming types, and writing to
 * the log. The first two tests make their own LuaState, after the search paths are in place. The
 * others share a fixture that binds a chain of classes from Object down to Part.
 */
#include "engine/scene/scene_object.h"
#include "engine/script/calls.h"
#include "engine/script/libraries.h"
#include "engine/script/script_files.h"
#include "engine/script/type_objects.h"
#include "script_fixture.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace Engine::Script {
namespace {

using Testing::ScriptTest;

struct Part : SceneComponent {};
// Left out of the bindings in SetUp on purpose of the test: a script has to see it as a Part, its
// nearest bound base.
struct Unbound : Part {};

TEST(ScriptFiles, RequireAndDoFileReadThroughTheSearchTemplates) {
    const Testing::TempFolder folder;
    folder.Write("lib/ui/window.lua", "return { title = 'main' }");
    // A dot in a module name stands for a folder separator, so 'ui.window' is found at
    // lib/ui/window.lua.
    folder.Write("boot/RequireList.lua", "booted = require('ui.window').title");
    folder.Write("lib/broken.lua", "return {");
    ScriptFiles files;
    files.AddSearchPath(folder / "lib/?.lua");
    files.AddSearchPath(folder / "boot/?.lua");
    files.AddSearchPath(folder / "lib/?.lua"); // already there
    // Counted before a LuaState exists, since making one can add the interpreter's own templates
    // and raise the number.
    EXPECT_EQ(files.SearchPaths().size(), 2U);
    LuaState lua;
    lua.DoFile("RequireList");
    lua_getglobal(lua.Get(), "booted");
    EXPECT_STREQ(lua_tostring(lua.Get(), -1), "main");
    // Caught by hand rather than with EXPECT_THROW so that the message can be checked; it has to
    // list the path that was tried.
    try {
        lua.Run("require 'missing.module'");
        FAIL();
    } catch (const ScriptError& error) {
        EXPECT_THAT(error.Message(), testing::HasSubstr("no file '" + folder.Path() + "/lib/missing/module.lua'"));
    }
    // A file that is found but does not parse raises the same error type as one that is absent.
    EXPECT_THROW(lua.Run("require 'broken'"), ScriptError);
    EXPECT_THROW(lua.DoFile("Absent"), ScriptError);
}

TEST(ScriptFiles, TheInterpretersOwnPathJoinsTheTemplates) {
    ScriptFiles files;
    files.AddSearchPath("Scripts/?.lua");
    const LuaState lua;
    // Making the state moved the interpreter's package.path behind the template added here and
    // left package.path itself empty, so one list decides the search order.
    ASSERT_GT(files.SearchPaths().size(), 1U);
    EXPECT_EQ(files.SearchPaths()[0], "Scripts/?.lua");
    lua_getglobal(lua.Get(), "package");
    lua_getfield(lua.Get(), -1, "path");
    EXPECT_STREQ(lua_tostring(lua.Get(), -1), "");
}

class HostSupportTest : public ScriptTest {
protected:
    void SetUp() override {
        // Each class names its base, and the bases are bound first, from the root down.
        Globals().Sub("Engine").Class<Object>("Object");
        Globals().Sub("Engine").Class<SceneComponent, Object>("SceneComponent");
        Globals().Sub("Engine").Class<Part, SceneComponent>("Part");
        BindTypeObjects(Globals());
        RegisterTypes<Part>();
    }
};

TEST_F(HostSupportTest, NativeCodeCallsScriptFunctions) {
    Run("function Add(a, b) return a + b end function Fail() error('no') end");
    // The sum is 5.5 in Lua, and reading it as an int drops the fraction.
    EXPECT_EQ(Call<int>(FindFunction(L(), "Add"), 2, 3.5), 5);
    EXPECT_THROW(Call(FindFunction(L(), "Fail")), ScriptError);
    Testing::LogCapture log;
    EXPECT_FALSE(FindFunction(L(), "Missing"));
    EXPECT_THAT(log.Warnings(), testing::ElementsAre("Lua function Missing not exists"));
    // Neither a result, a script error nor a failed lookup may leave a value on the stack.
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(HostSupportTest, AnyValueTravelsUnchanged) {
    // Both functions hold a reference to this local, so they may be called only while the test
    // body runs.
    Value kept;
    Globals()
        .Library("Keep")
        .Function("Put", [&kept](Value value) { kept = std::move(value); })
        .Function("Get", [&kept] { return kept; });
    const Ref<SceneObject> owner = SceneObject::New("owner");
    Stack<Ref<Part>>::Push(L(), owner->AddComponent<Part>());
    lua_setglobal(L(), "part");
    // The component comes last, so that `kept` still holds an object handle for the check after
    // the loop.
    for (const char* value : {"nil", "true", "2.5", "'text'", "{}", "print", "part"}) {
        // For tables, functions and components rawequal compares identity, so a copy with equal
        // content would fail.
        Run(std::string("local v = ") + value + " Keep.Put(v) assert(rawequal(Keep.Get(), v))");
    }
    EXPECT_TRUE(std::holds_alternative<Ref<Object>>(kept));
}

TEST_F(HostSupportTest, AnObjectOfAnUnboundClassArrivesAsItsNearestBoundClass) {
    Testing::LogCapture log;
    const Ref<SceneObject> owner = SceneObject::New("owner");
    // Two different objects of the same class are pushed, yet one warning is expected, because it
    // is counted by type and not by object.
    for (int i = 0; i < 2; ++i) {
        Stack<Ref<Part>>::Push(L(), owner->AddComponent<Unbound>());
        lua_setglobal(L(), "unbound");
        EXPECT_EQ(Eval("unbound"), "owner (Engine.Part)");
    }
    ASSERT_EQ(log.Warnings().size(), 1U);
    EXPECT_THAT(log.Warnings()[0], testing::MatchesRegex("Type .*Unbound not wrap to lua, push as Engine.Part, the "
                                                         "warning is only raised once"));
}

TEST_F(HostSupportTest, TypeObjectsNameEngineTypes) {
    EXPECT_EQ(Eval("typeof(Engine.Part)"), "Part");
    EXPECT_EQ(Eval("typeof('Part') == typeof(Engine.Part)"), "true");
    EXPECT_EQ(ErrorOf("typeof('Nothing')"), "no engine type is named Nothing");
    EXPECT_EQ(ErrorOf("typeof({})"), "the table is no class of engine objects");
    // A nil argument arrives as a null pointer, which the function has to handle itself; a number
    // is refused before the function runs.
    Globals().Library("Types").Function("NameOf", [](const Type* type) { return type ? type->Name() : "none"; });
    EXPECT_EQ(Eval("Types.NameOf(typeof(Engine.Part))"), "Part");
    EXPECT_EQ(Eval("Types.NameOf(nil)"), "none");
    EXPECT_EQ(ErrorOf("Types.NameOf(1)"), "Type expected, got number");
}

} // namespace
} // namespace Engine::Script

namespace Engine::Script {
namespace {

TEST_F(HostSupportTest, TheLoggerAndTheProfilerWriteToTheEngineLog) {
    BindLogger(Globals());
    BindProfiler(Globals());
    Testing::LogCapture log;
    Run(R"(
        Logger.Log('hello') Logger.LogWarning('careful') Logger.LogError('broken')
        for i = 1, 2 do Profiler.BeginSample('loop') Profiler.EndSample() end
        Profiler.Report()
    )");
    // Both samples share a name and are therefore reported in one line with a count of 2.
    EXPECT_THAT(log.Infos(), testing::ElementsAre("hello", testing::StartsWith("Profiler sample loop: 2 times")));
    EXPECT_THAT(log.Warnings(), testing::ElementsAre("careful"));
    EXPECT_THAT(log.Errors(), testing::ElementsAre("broken"));
    EXPECT_EQ(ErrorOf("Profiler.EndSample()"), "EndSample without a BeginSample");
}

} // namespace
} // namespace Engine::Script
