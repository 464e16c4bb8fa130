#include "core/tarn_core.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/script/beat.h"
#include "host_fixture.h"

#include "support/frames.h"
#include "support/log_capture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace Tarn::Framework::Lua {
namespace {

using Testing::Bytes;
using testing::ElementsAre;
using testing::HasSubstr;

class ScriptHost : public Testing::HostTest {};

constexpr float kOneFixedStep = Engine::Time::kFixedDeltaTime;

TEST_F(ScriptHost, CallsTheFrameFunctionsThatExistOnceTheStartFunctionHasRun) {
    Start({{"RequireList.lua", Bytes(R"(
        Probe.Note('entry')
        function LuaGameAppStart()
            Probe.Note('start')
            function LuaGameAppUpdate() Probe.Note('update') end
        end
        function LuaGameAppFixedUpdate() Probe.Note('fixed') end
    )")}});
    EXPECT_THAT(notes_, ElementsAre("entry", "start"));

    // Kept at the start: a late definition or a new value changes nothing.
    Run(R"(
        function LuaGameAppLateUpdate() Probe.Note('late, too late') end
        LuaGameAppUpdate = function() Probe.Note('replaced') end
    )");
    notes_.clear();
    Testing::StepFrames(2, kOneFixedStep);
    EXPECT_THAT(notes_, ElementsAre("fixed", "update", "fixed", "update"));
}

TEST_F(ScriptHost, CallsTheEventFunctionsWithTheirFlagsAndLooksUpTheQuitFunctionAtQuit) {
    Start({{"RequireList.lua", Bytes(R"(
        function LuaGameAppPause(paused) Probe.Note('pause ' .. tostring(paused)) end
        function LuaGameAppFocus(focused) Probe.Note('focus ' .. tostring(focused)) end
        function LuaGameAppLateUpdate() Probe.Note('late') end
    )")}});
    Testing::StepFrames(1);
    Engine::Application::NotifyPause(true);
    Engine::Application::NotifyFocus(false);
    Engine::Application::NotifyFocus(true);
    Engine::Application::NotifyPause(false);
    Run("function LuaGameAppQuit() Probe.Note('quit') end");
    Engine::Application::Shutdown();
    EXPECT_THAT(notes_, ElementsAre("late", "pause true", "focus false", "focus true", "pause false", "quit"));
}

TEST_F(ScriptHost, AFrameFunctionThatFailsIsLoggedWithItsTracebackAndCalledAgainNextFrame) {
    Start({{"RequireList.lua", Bytes(R"(
        local frames = 0
        local function check() if frames == 1 then error('first frame fails') end end
        function LuaGameAppUpdate() frames = frames + 1 check() Probe.Note('frame ' .. frames) end
    )")}});
    const Testing::LogCapture log;
    Testing::StepFrames(2);
    EXPECT_THAT(notes_, ElementsAre("frame 2"));
    ASSERT_EQ(log.Errors().size(), 1U);
    EXPECT_THAT(log.Errors()[0], HasSubstr("RequireList:3: first frame fails"));
    EXPECT_THAT(log.Errors()[0], HasSubstr("in function 'check'"));
}

TEST_F(ScriptHost, AMissingEntryScriptFailsTheStartBeforeAnyCallbackIsRegistered) {
    Init({{"Scripts/Other.lua", Bytes("")}});
    try {
        Host::Instance().Start();
        FAIL() << "started";
    } catch (const Engine::Script::ScriptError& error) {
        EXPECT_EQ(error.Message(), "cannot open RequireList");
    }
    Run("function LuaGameAppUpdate() Probe.Note('update') end function LuaGameAppQuit() Probe.Note('quit') end");
    Testing::StepFrames(1);
    Engine::Application::Shutdown();
    EXPECT_THAT(notes_, testing::IsEmpty());
}

TEST_F(ScriptHost, ErrorsOfTheEntryScriptAndTheStartFunctionLeaveWithTheScriptsTraceback) {
    const struct {
        const char* entry;
        const char* message;
        const char* traceback;
    } cases[] = {
        {"local function load() error('no config') end\nload()", "RequireList:1: no config",
         "RequireList:2 in main chunk"},
        {"function LuaGameAppStart()\n  local t = nil\n  return t.x\nend", "RequireList:3: attempt to index local 't'",
         "in function <RequireList:1>"},
        {"return {", "RequireList:1: unexpected symbol near '<eof>'", ""},
    };
    for (const auto& [entry, message, traceback] : cases) {
        const pid_t child = fork();
        if (child == 0) {
            // Each case needs a process of its own, as the host starts once.
            try {
                Start({{"RequireList.lua", Bytes(entry)}});
            } catch (const Engine::Script::ScriptError& error) {
                const bool ok = std::string(error.what()).find(message) != std::string::npos &&
                                error.Traceback().find(traceback) != std::string::npos;
                if (!ok) std::fprintf(stderr, "%s\n", error.what());
                std::_Exit(ok ? 0 : 2);
            }
            std::_Exit(3);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << entry;
    }
}

TEST_F(ScriptHost, HandsTheStateToTheBindStepBeforeTheEntryScriptAndNeedsOne) {
    Pack({{"RequireList.lua", Bytes("")}});
    Core::FileSystem::FileSystemLauncher().Execute();
    EXPECT_THROW(Host::Instance().Start(), Engine::InvalidOperationError);
    try {
        Host::Instance().Init({});
        FAIL() << "initialised";
    } catch (const Engine::Script::ScriptError& error) {
        EXPECT_EQ(error.Message(), "Please generate LuaBinder files first!");
    }
}

TEST_F(ScriptHost, OpensTheNativeModulesAndLeavesTheSocketsForTheFirstRequire) {
    Init({});
    for (const char* name :
         {"libluabitwise", "libluabpack", "liblualongnumber", "lsqlite3", "pb", "lpeg", "bit", "cjson", "cjson.safe"}) {
        EXPECT_EQ(Eval(std::string("type(package.loaded['") + name + "'])"), "table") << name;
    }
    EXPECT_EQ(Eval("package.loaded['libluabitwise'].band(12, 10)"), "8");
    EXPECT_EQ(Eval("require('cjson').encode({1, 2})"), "[1,2]");
    for (const char* name : {"socket.core", "mime.core"}) {
        EXPECT_EQ(Eval(std::string("package.loaded['") + name + "']"), "nil") << name;
        EXPECT_EQ(Eval(std::string("type(require('") + name + "'))"), "table") << name;
    }
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(ScriptHost, GivesScriptsTheBeatAndTheWaitsOnTheTarnCoreObject) {
    Start({{"RequireList.lua", Bytes(R"(
        Beat.Update = Beat.Update + function() Probe.Note('beat') end
        Routine.Start(function() Routine.WaitFrames(2) Probe.Note('waited') end)
    )")}});
    Testing::StepFrames(2);
    EXPECT_THAT(notes_, ElementsAre("beat", "beat", "waited"));
    EXPECT_TRUE(Core::TarnCore::Instance()->GetComponent<Engine::Script::ScriptBeat>());
}

} // namespace
} // namespace Tarn::Framework::Lua
