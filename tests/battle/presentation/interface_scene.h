#pragma once

#include "battle/comb.h"
#include "battle/level_info.h"
#include "engine/ui/ui_fixture.h"
#include "engine/ui/ui_types.h"
#include "ui/oskal_root.h"

namespace pell::ruk::Testing {

/// The interface of a battle: the tests' overlay canvas of 800 × 600 as the root of the interface, with its layer
/// "BaseLayer0" over the whole screen, so that a canvas point is its screen point less the middle of the screen.
class InterfaceTest : public Engine::Testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        RegisterBattleModelTypes();
        RegisterBattleSceneTypes();
        const Engine::Ref<Engine::SceneObject> layer = Child(canvasObject, "BaseLayer0");
        const Engine::Ref<Engine::RectTransform> rect = Engine::RectOf(*layer);
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({1, 1});
        rect->SetSizeDelta({});
        root = canvasObject->AddComponent<OskalRoot>();
        root->m_Canvas = canvas;
        // The root canvas takes the screen's place in its first frame.
        Engine::Testing::Frame();
    }

    Engine::Ref<OskalRoot> root;
};

} // namespace pell::ruk::Testing
