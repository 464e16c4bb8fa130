#pragma once

#include "core/filesystem/inner_package.h"
#include "core/filesystem/outer_package.h"
#include "engine/base/file.h"
#include "engine/scene/application.h"
#include "engine/script/binding.h"
#include "luabind/delegate_factory.h"
#include "luabind/lua_binder.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"
#include "tools/pack/pack.h"

#include <gmock/gmock.h>

#include <string>

namespace Testing {

/// The whole script API in a state of its own, over a real installation package and a persistent data folder.
class ApiTest : public testing::Test {
protected:
    ApiTest() {
        Engine::CreateFolders(folder / "data");
        Engine::Application::Current().persistentDataPath = folder / "data";
        Engine::Application::Current().packagePath = folder / "package.zip";
    }

    void SetUp() override {
        Tarn::Pack::WritePackage(PackageFiles(), folder / "package.zip", {});
        Tarn::Core::FileSystem::InnerPackage::Init();
        Tarn::Core::FileSystem::OuterPackage::Init();
        Tarn::LuaBind::LuaBinder::Bind(L());
        Tarn::LuaBind::DelegateFactory::Init(L());
    }

    virtual std::vector<Tarn::Pack::PackageFile> PackageFiles() const {
        return {{"Data/readme.txt", Bytes("first\r\nsecond")}};
    }

    static Engine::Bytes Bytes(std::string_view text) {
        const Engine::ByteView view = Engine::AsBytes(text);
        return {view.begin(), view.end()};
    }

    lua_State* L() const { return lua.Get(); }
    void Run(const std::string& code) { lua.Run(code); }

    std::string ErrorOf(const std::string& code) {
        try {
            lua.Run(code);
        } catch (const Engine::Script::ScriptError& error) {
            return error.Message();
        }
        ADD_FAILURE() << "no error from: " << code;
        return {};
    }

    std::string Eval(const std::string& expression) {
        lua.Run("__result = tostring(" + expression + ")");
        lua_getglobal(L(), "__result");
        std::string result = lua_tostring(L(), -1);
        lua_pop(L(), 1);
        return result;
    }

    TempFolder folder;
    LogCapture log;
    Engine::Script::LuaState lua;
};

} // namespace Testing
