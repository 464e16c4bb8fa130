#include "engine/base/errors.h"
#include "engine/scene/scene_object.h"
#include "lua/lua_event_bridge.h"

#include "support/log_capture.h"

#include <gmock/gmock.h>

namespace Tarn::Framework::Lua {
namespace {

using testing::ElementsAre;

TEST(LuaEventBridge, ForwardsEachKindOfEventToItsOneHandler) {
    LuaEventBridge& bridge = LuaEventBridge::Instance();
    EXPECT_EQ(&bridge, &LuaEventBridge::Instance());
    const Engine::Ref<Engine::SceneObject> sender = Engine::SceneObject::New("button");
    std::vector<std::string> heard;
    bridge.SetStringEventHandler(
        [&](std::string id, Engine::Ref<Engine::Object> from, Engine::Value param, Engine::Value tag) {
            heard.push_back(id + " " + from->Name() + " " + std::get<std::string>(param) +
                            std::to_string(std::get<double>(tag)).substr(0, 1));
        });
    bridge.SendToLuaEvent("UI_EVENT_Play_UIEffect", sender, std::string("glow"), 2.0);

    const Testing::LogCapture log;
    bridge.SendToLuaEvent(7, sender, {}, {});
    EXPECT_THAT(log.Errors(), ElementsAre("SendToLuaEventInt Handler is null"));

    bridge.SetIntEventHandler([&](int id, Engine::Ref<Engine::Object>, Engine::Value, Engine::Value) {
        heard.push_back("int " + std::to_string(id));
    });
    bridge.SendToLuaEvent(7, sender, {}, {});
    bridge.SetStringEventHandler(nullptr);
    log.Errors();
    bridge.SendToLuaEvent("gone", sender, {}, {});
    EXPECT_THAT(heard, ElementsAre("UI_EVENT_Play_UIEffect button glow2", "int 7"));
    EXPECT_THAT(log.Errors(), ElementsAre("SendToLuaEventInt Handler is null", "SendToLuaEvent handler is null"));
}

TEST(LuaEventBridge, AFailingHandlerIsLoggedAndTheSenderGoesOn) {
    LuaEventBridge& bridge = LuaEventBridge::Instance();
    int calls = 0;
    bridge.SetIntEventHandler([&](int, Engine::Ref<Engine::Object>, Engine::Value, Engine::Value) {
        ++calls;
        throw Engine::InvalidOperationError("the handler fails");
    });
    const Testing::LogCapture log;
    EXPECT_NO_THROW(bridge.SendToLuaEvent(1, nullptr, {}, {}));
    EXPECT_NO_THROW(bridge.SendToLuaEvent(2, nullptr, {}, {}));
    EXPECT_EQ(calls, 2);
    EXPECT_THAT(log.Errors(), ElementsAre("the handler fails", "the handler fails"));
}

} // namespace
} // namespace Tarn::Framework::Lua
