#pragma once

#include "../asset/asset_fixture.h"
#include "engine/script/binding.h"
#include "luabind/delegate_factory.h"
#include "luabind/lua_binder.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

#include <string>

namespace Testing {

/// The whole script API in a state of its own, started as the client starts it: over the asset layer's test package
/// with its persistent data folder, and a text file "Data/readme.txt".
class ApiTest : public testing::Test {
protected:
    void SetUp() override {
        package.Write("Data/readme.txt", "first\r\nsecond");
        package.Start();
        Tarn::LuaBind::LuaBinder::Bind(L());
        Tarn::LuaBind::DelegateFactory::Init(L());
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

    AssetPackage package;
    LogCapture log;
    Engine::Script::LuaState lua;
};

} // namespace Testing
