#include "core/setting_manager.h"
#include "core/tarn_setting.h"
#include "host_fixture.h"
#include "lua/lua_loader.h"

#include "support/frames.h"
#include "support/log_capture.h"

namespace Tarn::Framework::Lua {
namespace {

using Testing::Bytes;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;

class ScriptLoader : public Testing::HostTest {
protected:
    /// The interpreter's own module path, as the templates hold it.
    static std::vector<std::string> InterpreterTemplates() {
        std::vector<std::string> templates;
        for (const std::string_view entry : Engine::Split(LUA_PATH_DEFAULT, ';')) {
            if (!entry.empty()) templates.push_back(Engine::ReplaceAll(entry, "\\", "/"));
        }
        return templates;
    }
};

constexpr const char* kSettings = R"({
    "_luaSearchPaths": ["Scripts/?.lua", "Tarn/Lua/Framework/?.lua", null, "Scripts/?.lua"],
    "_luaConfigPath": "Config/?.lua",
    "_luaThriftPath": ""
})";

TEST_F(ScriptLoader, SearchesTheFrameworkTheInterpreterTheSettingsAndTheConfigurationScriptsInThatOrder) {
    Init({{"TarnSetting/TarnSetting.json", Bytes(kSettings)}});
    std::vector<std::string> expected = {"Engine/Script/Lua/?.lua", "Tarn/Lua/Framework/?.lua", "Tarn/Lua/Thrift/?.lua",
                                         "Tarn/Lua/Utils/?.lua"};
    for (std::string& entry : InterpreterTemplates()) expected.push_back(std::move(entry));
    for (const char* entry : {"Scripts/?.lua", "Config/?.lua", "Tarn/ConfigDB/Lua/?.lua"}) expected.push_back(entry);
    EXPECT_THAT(Host::Instance().SearchPaths(), ElementsAreArray(expected));
    EXPECT_EQ(Eval("package.path"), "");
}

TEST_F(ScriptLoader, PutsItsLoaderSecondBehindThePreloadLoader) {
    Init({});
    EXPECT_EQ(Eval("#package.loaders"), "6");
    // The preload loader answers first, so a preload entry wins over a file.
    Run("package.preload['Config.x'] = function() return 'preloaded' end");
    EXPECT_EQ(Eval("require 'Config.x'"), "preloaded");
}

TEST_F(ScriptLoader, RequiresModulesByTheirPathThroughTheVirtualFileSystem) {
    Init({{"TarnSetting/TarnSetting.json", Bytes(kSettings)},
          {"Scripts/ui/window.lua", Bytes("return 'inner window'")},
          {"Scripts/plain.lua", Bytes("return 'plain'")},
          {"Scripts/ui/lua.lua", Bytes("return 'a file named lua'")},
          {"Config/units.lua", Bytes("return ...")},
          {"Tarn/ConfigDB/Lua/db.lua", Bytes("return 'configuration'")},
          {"Scripts/broken.lua", Bytes("return {")},
          {"Scripts/fails.lua", Bytes("error('fails to load')")}});
    Engine::CreateFolders(OuterPath("Scripts/ui"));
    folder_.Write("data/OuterPackage/Scripts/ui/window.lua", "return 'outer window'");

    const struct {
        const char* module;
        const char* result;
    } found[] = {
        {"ui.window", "outer window"}, // the outer package before the installation package
        {"plain", "plain"},
        {"ui.lua", "a file named lua"},   // a name ending in ".lua" is a path ending in a folder and lua
        {"Config.units", "Config.units"}, // through the interpreter's "./?.lua"; a module gets its name
        {"units", "units"},               // through the configuration template
        {"db", "configuration"},
    };
    for (const auto& [module, result] : found)
        EXPECT_EQ(Eval(std::string("require '") + module + "'"), result) << module;

    EXPECT_THAT(ErrorOf("require 'broken'"), HasSubstr("[string \"broken\"]:1: unexpected symbol near '<eof>'"));
    EXPECT_THAT(ErrorOf("require 'fails'"), HasSubstr("[string \"fails\"]:1: fails to load"));
}

TEST_F(ScriptLoader, TellsEveryTemplateInOrderWhenNoModuleIsFound) {
    Init({{"TarnSetting/TarnSetting.json", Bytes(kSettings)}});
    std::string tried;
    for (const std::string& searchPath : Host::Instance().SearchPaths()) {
        tried += "\n\tno file '" + Engine::ReplaceAll(searchPath, "?", "missing/module") + "'";
    }
    const std::string error = ErrorOf("require 'missing.module'");
    EXPECT_THAT(error, HasSubstr("module 'missing.module' not found:"));
    EXPECT_THAT(error, HasSubstr(tried));
    EXPECT_THAT(ErrorOf("require(nil)"), HasSubstr("string expected"));
}

TEST_F(ScriptLoader, DoFileFindsANameWithItsExtensionWithoutDoublingIt) {
    Init({{"Tarn/Lua/Utils/tools.lua", Bytes("ran = (ran or 0) + 1")}});
    Host::Instance().DoFile("tools.lua");
    Host::Instance().DoFile("tools");
    EXPECT_EQ(Eval("ran"), "2");
    EXPECT_THROW(Host::Instance().DoFile("absent"), Engine::Script::ScriptError);
    EXPECT_THAT(ErrorOf("require 'tools.lua'"), HasSubstr("no file 'Tarn/Lua/Utils/tools/lua.lua'"));
}

TEST_F(ScriptLoader, FindsFilesByTheFirstTemplateThatExistsAndTakesRootedNamesAsTheyAre) {
    Pack({{"b/x.lua", Bytes("")}, {"a/x.lua", Bytes("")}, {"root.lua", Bytes("")}});
    Core::FileSystem::FileSystemLauncher().Execute();
    LuaLoader loader;
    for (const char* searchPath : {"a/?.lua", "b/?.lua", "./?.lua"}) loader.AddSearchPath(searchPath);
    const struct {
        const char* name;
        std::optional<std::string> path;
    } cases[] = {
        {"x", "a/x.lua"},
        {"x.lua", "a/x.lua"},
        {"root", "root.lua"}, // the interpreter's current folder is the root
        {"missing", std::nullopt},
        {"", std::nullopt},
        {"/scripts/boot", "/scripts/boot.lua"},
        {"/scripts/boot.lua", "/scripts/boot.lua"},
    };
    for (const auto& [name, path] : cases) EXPECT_EQ(loader.FindFile(name), path) << name;
    EXPECT_FALSE(loader.ReadFile("/scripts/boot"));
    EXPECT_FALSE(loader.ReadFile(""));
    ASSERT_TRUE(loader.ReadFile("x"));
}

TEST_F(ScriptLoader, ModulesLoadedAfterSetLoaderEnvSeeItsTableAsTheirGlobals) {
    const char* module = "seen = true return who";
    Start({{"RequireList.lua", Bytes("who = 'globals'")},
           {"Scripts/before.lua", Bytes(module)},
           {"Scripts/inside.lua", Bytes(module)},
           {"Scripts/still.lua", Bytes(module)},
           {"Scripts/after.lua", Bytes(module)},
           {"TarnSetting/TarnSetting.json", Bytes(kSettings)}});
    Run(R"(
        before = require 'before'
        env = { who = 'env' }
        LuaInternalFunction.SetLoaderEnv(env)
        inside = require 'inside'
        LuaInternalFunction.SetLoaderEnv(42)
        LuaInternalFunction.SetLoaderEnv()
        still = require 'still'
        LuaInternalFunction.SetLoaderEnv(nil)
        LuaInternalFunction.SetLoaderEnv(nil)
        after = require 'after'
        seen = nil
    )");
    EXPECT_EQ(Eval("before .. ' ' .. inside .. ' ' .. still .. ' ' .. after"), "globals env env globals");
    EXPECT_EQ(Eval("require('before') == before and env.seen"), "true");
}

TEST_F(ScriptLoader, AsyncRequireLoadsOnTheNextFrameAndThenCallsBack) {
    Start({{"RequireList.lua", Bytes("")}, {"Tarn/Lua/Framework/late.lua", Bytes("Probe.Note('loaded') return true")}});
    Run(R"(
        LuaInternalFunction.AsyncRequire('late', function(name) Probe.Note('callback ' .. name) end)
        LuaInternalFunction.AsyncRequire('missing', function(name) Probe.Note('callback ' .. name) end)
        Probe.Note('returned')
    )");
    EXPECT_THAT(notes_, ElementsAre("returned"));
    const Testing::LogCapture log;
    Testing::StepFrames(1);
    EXPECT_THAT(notes_, ElementsAre("returned", "loaded", "callback late"));
    ASSERT_EQ(log.Errors().size(), 1U);
    EXPECT_THAT(log.Errors()[0], HasSubstr("module 'missing' not found"));
    EXPECT_THAT(ErrorOf("LuaInternalFunction.AsyncRequire({})"), HasSubstr("string expected, got table"));
    EXPECT_THAT(ErrorOf("LuaInternalFunction.AsyncRequire()"), HasSubstr("string expected, got no value"));
    EXPECT_THAT(ErrorOf("LuaInternalFunction.AsyncRequire('late', 5)"), HasSubstr("function expected"));
}

TEST_F(ScriptLoader, PrecompiledScriptsTakeTheExtensionOfThePointerSize) {
    const std::string extension = sizeof(void*) == 8 ? ".64bytes" : ".32bytes";
    EXPECT_EQ(Host::IsX64(), sizeof(void*) == 8);
    const auto compile = [](const char* code) {
        Engine::Bytes chunk;
        lua_State* compiler = luaL_newstate();
        EXPECT_EQ(luaL_loadstring(compiler, code), 0);
        lua_dump(
            compiler,
            [](lua_State*, const void* bytes, std::size_t size, void* out) {
                auto* chunkBytes = static_cast<Engine::Bytes*>(out);
                chunkBytes->insert(chunkBytes->end(), static_cast<const std::uint8_t*>(bytes),
                                   static_cast<const std::uint8_t*>(bytes) + size);
                return 0;
            },
            &chunk);
        lua_close(compiler);
        return chunk;
    };
    Start(
        {{"TarnSetting/TarnSetting.json", Bytes(R"({"luaEncrypt": "Bytecode", "_luaSearchPaths": ["Scripts/?.lua"]})")},
         {"Tarn/Lua/Framework/RequireList" + extension, compile("Probe.Note('precompiled entry')")},
         {"Tarn/Lua/Framework/a/b" + extension, compile("return 'precompiled ' .. ...")},
         {"Tarn/Lua/Framework/a/b.lua", Bytes("return 'source'")}});
    const std::vector<std::string>& searchPaths = Host::Instance().SearchPaths();
    EXPECT_EQ(searchPaths[1], "Tarn/Lua/Framework/?" + extension);
    EXPECT_THAT(searchPaths, testing::Contains("Scripts/?" + extension));
    EXPECT_EQ(searchPaths.back(), "Tarn/ConfigDB/Lua/?" + extension);
    EXPECT_THAT(notes_, ElementsAre("precompiled entry"));
    EXPECT_EQ(Eval("require 'a.b'"), "precompiled a.b");
}

} // namespace
} // namespace Tarn::Framework::Lua
