#pragma once

#include "../asset/asset_fixture.h"
#include "engine/script/binding.h"
#include "luabind/delegate_factory.h"
#include "luabind/lua_binder.h"
#include "support/log_capture.h"
#include "support/script_chunks.h"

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

    std::string ErrorOf(std::string_view code) { return Testing::ErrorOf(lua, code); }
    std::string Eval(std::string_view expression) { return Testing::Eval(lua, expression); }

    AssetPackage package;
    LogCapture log;
    Engine::Script::LuaState lua;
};

} // namespace Testing
