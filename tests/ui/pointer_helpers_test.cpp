/*
 * Drives the pointer-facing UI helpers through simulated presses, moves and clicks on a test
 * canvas and checks what they report. The fixtures build small scenes whose handlers append
 * strings to a log, so one comparison covers both which events fired and their order. Long presses
 * and double clicks depend on real time, so their tests step a controlled clock and put the time
 * into each log entry. Blocking panels, drag and drop, the effect request and the logging
 * raycaster are tested through what lies under the pointer, so the positions and sizes of the
 * objects matter.
 */
#include "engine/content/picture.h"
#include "engine/content/sprite.h"
#include "engine/scene/time.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_fixture.h"
#include "lua/lua_event_bridge.h"
#include "support/log_capture.h"
#include "ui/drag_drop_image.h"
#include "ui/ui_block_panel.h"
#include "ui/ui_event_trigger.h"
#include "ui/ui_play_effect.h"
#include "ui/ui_ray_caster.h"

#include <string>
#include <vector>

namespace Tarn::Framework::UI {
namespace {

using namespace Engine;
using Engine::Testing::Frame;
using Engine::Testing::UiTest;
using testing::ElementsAre;

// Serves the tests that depend on the clock. The stepped clock is switched on after the base
// set-up, and from then on the tests decide how much real time passes.
class PointerHelpers : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ::Testing::UseSteppedRealtime();
    }

    /// Steps so that the next frame begins `at` seconds of real time after start-up.
    static void WaitUntil(double at) {
        // One ordinary frame is subtracted so that the frame after this step lands on `at`. A time
        // that is already reached gives a gap of zero or less and steps nothing, so the times
        // within a test must rise.
        const double gap = at - ::Testing::kFrame - Time::RealtimeSinceStartup();
        if (gap > 0) ::Testing::StepFrames(1, static_cast<float>(gap));
    }

    Ref<UIEventTrigger> Trigger() {
        // The object is a 200-unit square in the middle of the canvas, so AtCentre({}) hits it and
        // a move to x = 300 leaves it. The image gives the raycaster something to hit.
        const Ref<SceneObject> object = Child(canvasObject, "Trigger", {}, {200, 200});
        object->AddComponent<UiImage>();
        const Ref<UIEventTrigger> trigger = object->AddComponent<UIEventTrigger>();
        trigger->onBeginLongPress += [this] { Note("begin"); };
        trigger->onEndLongPress += [this] { Note("end"); };
        trigger->onDoubleClick += [this] { Note("double"); };
        return trigger;
    }

    void Note(const std::string& what) {
        // One decimal hides the few milliseconds that single frames add, so a press at 1.0 can be
        // expected as an exact string.
        log.push_back(what + "@" + fmt::format("{:.1f}", Time::RealtimeSinceStartup()));
    }

    std::vector<std::string> log;
};

// The press at 1.0 turns into a long press one second later, at 2.0, while the pointer is still
// down. The release after 15 steps of 0.1 s gives the end at 2.5.
TEST_F(PointerHelpers, APressHeldPastTheHoldTimeBeginsALongPressThatEndsOnRelease) {
    Trigger();
    Frame();
    WaitUntil(1.0);
    Press(AtCentre({}));
    ::Testing::StepFrames(15, 0.1F); // held for 1.5 s
    Release(AtCentre({}));
    EXPECT_THAT(log, ElementsAre("begin@2.0", "end@2.5"));
}

TEST_F(PointerHelpers, AShortPressRaisesNoLongPressAndLeavingTheObjectEndsOne) {
    const Ref<UIEventTrigger> trigger = Trigger();
    Frame();
    WaitUntil(1.0);
    Press(AtCentre({}));
    ::Testing::StepFrames(5, 0.1F);
    Release(AtCentre({}));
    ::Testing::StepFrames(12, 0.1F);
    // The press lasted 0.5 s. The 1.2 s stepped after the release would bring out a hold timer
    // that kept running without the pointer.
    EXPECT_TRUE(log.empty());

    WaitUntil(5.0);
    Press(AtCentre({}));
    ::Testing::StepFrames(12, 0.1F);
    EXPECT_TRUE(trigger->Hold);
    // The square reaches 100 units from the centre, so x = 300 is outside. The button is still
    // down here, which shows that leaving is enough to clear Hold and raise the end event.
    MoveTo(AtCentre({300, 0}));
    EXPECT_FALSE(trigger->Hold);
    ASSERT_EQ(log.size(), 2U);
    EXPECT_EQ(log[0].substr(0, 6), "begin@");
    EXPECT_EQ(log[1].substr(0, 4), "end@");
}

// One case: the click count that the trigger asks for, the real times of the clicks, and the log
// they should leave.
struct ClickRun {
    int clickedCount;
    std::vector<double> presses;
    std::vector<std::string> expected;
};

class DoubleClick : public PointerHelpers, public testing::WithParamInterface<ClickRun> {};

TEST_P(DoubleClick, FiresOnThePressOfTheRunThatItCountsTo) {
    const Ref<UIEventTrigger> trigger = Trigger();
    trigger->ClickedCount = GetParam().clickedCount;
    Frame();
    for (const double at : GetParam().presses) {
        WaitUntil(at);
        Click(AtCentre({}));
    }
    EXPECT_EQ(log, GetParam().expected);
}

// Gaps of 0.2 s continue a run, while 0.5 s and 1.3 s break it. In the first case four quick
// clicks fire once, at the second, because the third and fourth count on to 3 and 4 instead of
// starting again. In the second case the pause before 2.5 starts a new run, which fires at 2.7.
INSTANTIATE_TEST_SUITE_P(Runs, DoubleClick,
                         testing::Values(ClickRun{2, {1.0, 1.2, 1.4, 1.6}, {"double@1.2"}},
                                         ClickRun{2, {1.0, 1.2, 2.5, 2.7}, {"double@1.2", "double@2.7"}},
                                         ClickRun{3, {1.0, 1.2, 1.4}, {"double@1.4"}}, ClickRun{2, {1.0, 1.5}, {}}));

// Places a button on the left, a window on the right and an 800 by 600 panel over both. The
// panel's image starts disabled, so the tests can tell whether BlockUI switched it on.
class BlockPanel : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        const Ref<SceneObject> below = Child(canvasObject, "Below", {-200, 0}, {100, 100});
        below->AddComponent<UiImage>();
        button = below->AddComponent<Button>();
        button->onClick += [this] { log.push_back("button"); };
        window = Child(canvasObject, "Window", {200, 0}, {200, 200});
        window->AddComponent<UiImage>();
        const Ref<SceneObject> cover = Child(canvasObject, "Panel", {}, {800, 600});
        image = cover->AddComponent<UiImage>();
        image->SetEnabled(false);
        panel = cover->AddComponent<UIBlockPanel>();
        panel->image = image;
    }

    void Block(bool blockEvent) {
        panel->BlockUI(
            window->GetTransform(), blockEvent, [this] { log.push_back("outside"); }, 10);
        // The frame lets the changed order and the new canvas take effect before a test clicks.
        Frame();
    }

    Ref<Button> button;
    Ref<SceneObject> window;
    Ref<UiImage> image;
    Ref<UIBlockPanel> panel;
    std::vector<std::string> log;
};

TEST_F(BlockPanel, SitsDirectlyBehindItsTargetOnACanvasOfItsOwn) {
    Block(true);
    EXPECT_TRUE(image->Enabled());
    EXPECT_EQ(panel->GetTransform()->SiblingIndex() + 1, window->GetTransform()->SiblingIndex());
    const Ref<Canvas> own = panel->GetComponent<Canvas>();
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->OverrideSorting());
    EXPECT_EQ(own->SortingOrder(), 10);

    // The panel already sits just before the window here, so its own place must be allowed for
    // when it is put there again. The counts show that a repeated call reuses the canvas and the
    // raycaster, while the sorting order moves from 10 to 12.
    panel->BlockUI(window->GetTransform(), true, nullptr, 12);
    EXPECT_EQ(panel->GetTransform()->SiblingIndex() + 1, window->GetTransform()->SiblingIndex());
    EXPECT_EQ(panel->Owner()->GetComponents<Canvas>().size(), 1U);
    EXPECT_EQ(panel->Owner()->GetComponents<GraphicRaycaster>().size(), 1U);
    EXPECT_EQ(own->SortingOrder(), 12);
}

// The click lands on the button's position, which the panel covers. With blockEvent set the
// callback alone runs; without it the callback runs first and the button gets the click
// afterwards.
TEST_F(BlockPanel, AClickOutsideReachesTheCallbackAndOnlyAPassingPanelLetsItThrough) {
    Block(true);
    Click(AtCentre({-200, 0}));
    EXPECT_THAT(log, ElementsAre("outside"));

    log.clear();
    Block(false);
    Click(AtCentre({-200, 0}));
    EXPECT_THAT(log, ElementsAre("outside", "button"));
}

TEST_F(BlockPanel, APanelThatThePointerMissesPassesNothing) {
    Block(false);
    // At 10 by 10 units the panel no longer reaches x = -200, though the button is still there.
    // PassEvent is called directly, because a real click at that point would not go through the
    // panel.
    panel->GetComponent<RectTransform>()->SetSizeDelta({10, 10});
    Frame();
    PointerEventData data;
    data.position = AtCentre({-200, 0});
    panel->PassEvent(data, EventKind::PointerClick);
    EXPECT_TRUE(log.empty());
}

// With no target there is nothing to sit behind, so the call must leave the panel untouched: image
// off and no canvas added.
TEST_F(BlockPanel, IgnoresAMissingTarget) {
    panel->BlockUI(nullptr, false, nullptr, 3);
    EXPECT_FALSE(image->Enabled());
    EXPECT_FALSE(panel->GetComponent<Canvas>());
}

TEST_F(PointerHelpers, APressAsksTheScriptsToPlayTheEffect) {
    const Ref<SceneObject> object = Child(canvasObject, "Fx", {}, {100, 100});
    object->AddComponent<UiImage>();
    object->AddComponent<UIPlayEffect>()->EffectID = 7;
    std::vector<std::string> events;
    Lua::LuaEventBridge::Instance().SetStringEventHandler(
        [&](std::string id, Ref<Object> sender, Value param, Value /*tag*/) {
            events.push_back(fmt::format("{} {} {}", id, sender->Name(), std::get<double>(param)));
        });
    Frame();
    Press(AtCentre({}));
    // The effect number reaches the script side as a double, and the event is raised by the press
    // itself. The later size check shows that the release adds no second one.
    EXPECT_THAT(events, ElementsAre("UI_EVENT_Play_UIEffect Fx 7"));
    Release(AtCentre({}));
    EXPECT_EQ(events.size(), 1U);
}

class DragAndDrop : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // 256 bytes are 8 × 8 pixels of four bytes each.
        const auto picture = Make<Picture>(8, 8, Bytes(256, 255));
        const Ref<SceneObject> from = Child(canvasObject, "From", {-200, 0}, {100, 100});
        const Ref<UiImage> fromImage = from->AddComponent<UiImage>();
        fromImage->SetSprite(Make<Sprite>("coin", picture, Rect{0, 0, 8, 8}, Vector2{0.5F, 0.5F}));
        drag = from->AddComponent<DragImage>();
        drag->IndexID = 4;
        drag->_dragIcon = fromImage;
        drag->BeginDragEvent += [this](int index) { log.push_back(fmt::format("begin {}", index)); };
        const Ref<SceneObject> to = Child(canvasObject, "To", {200, 0}, {100, 100});
        // The object stays inactive until its image, tint and handler are set, so the component
        // does not wake half configured.
        to->SetActive(false);
        container = to->AddComponent<UiImage>();
        container->SetColor({0, 0, 1, 1});
        drop = to->AddComponent<DropImage>();
        drop->IndexID = 9;
        drop->containerImage = container;
        drop->DropEvent += [this](int index) { log.push_back(fmt::format("drop {}", index)); };
        to->SetActive(true);
        Frame();
    }

    // Carries the pointer from the source to the target in two moves: the first starts the drag,
    // which creates the dragged icon, and the second enters the target. The tint is sampled before
    // the release, because dropping restores it.
    void DragAcross() {
        Press(AtCentre({-200, 0}));
        MoveTo(AtCentre({-150, 0}));
        EXPECT_TRUE(drag->m_DraggingIcon);
        MoveTo(AtCentre({200, 0}));
        hovered = container->GetColor();
        Release(AtCentre({200, 0}));
    }

    Ref<DragImage> drag;
    Ref<DropImage> drop;
    Ref<UiImage> container;
    Color hovered{};
    std::vector<std::string> log;
};

TEST_F(DragAndDrop, ADropOnAReceivingPlaceTellsBothIndexesAndRestoresTheTint) {
    drop->receivingImage = container;
    DragAcross();
    EXPECT_THAT(log, ElementsAre("begin 4", "drop 9"));
    EXPECT_EQ(hovered, drop->highlightColor);
    EXPECT_EQ(container->GetColor(), (Color{0, 0, 1, 1}));
    EXPECT_FALSE(drag->m_DraggingIcon);
    // The shared DragIcon still names the source image after the dragged copy is gone, so a drop
    // handler can read what was dropped.
    EXPECT_EQ(DragImage::DragIcon, drag->_dragIcon);
}

// The receiving image is left unset here. The target still has to undo its highlight, but it
// raises no drop event.
TEST_F(DragAndDrop, APlaceWithoutAReceivingImageRestoresTheTintAndTellsNothing) {
    DragAcross();
    EXPECT_THAT(log, ElementsAre("begin 4"));
    EXPECT_EQ(container->GetColor(), (Color{0, 0, 1, 1}));
}

TEST_F(PointerHelpers, TheLoggingRaycasterNamesWhatAClickHits) {
    const Ref<SceneObject> other = MakeCanvas("Logged");
    // The standard raycaster is removed at once, so the logging one is the canvas's sole raycaster
    // when the click comes.
    DestroyImmediate(other->GetComponent<GraphicRaycaster>());
    other->AddComponent<UIRayCaster>();
    Child(other, "Target", {}, {100, 100})->AddComponent<UiImage>();
    Child(canvasObject, "Beneath", {}, {100, 100})->AddComponent<UiImage>();
    Frame();
    ::Testing::LogCapture capture;
    Click(AtCentre({}));
    EXPECT_THAT(capture.Infos(), testing::Contains("Hit Target"));
    EXPECT_THAT(capture.Infos(), testing::Contains("Hit Beneath")) << "what an earlier raycaster found is named too";
    EXPECT_THAT(capture.Infos(), testing::Contains("Hit ------------------------------"));
}

} // namespace
} // namespace Tarn::Framework::UI
