/*
 * Sends presses, moves and releases to a small canvas and checks which objects hear of them, in
 * what order, and what the controls do in answer. Tests of raw event order put a Recorder beside
 * an image, and the recorders of a test append to one log, so the order between objects shows as
 * well as the order within one. The other tests listen to a control's own callbacks or read its
 * state. A frame runs after the objects are built and before the first input or raycast, so the
 * canvas is laid out by then.
 */
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "ui_fixture.h"

#include <string>
#include <vector>

namespace Engine::Testing {
namespace {

/// Writes down every pointer event that reaches its object.
class Recorder final : public SceneComponent,
                       public PointerEnterHandler,
                       public PointerExitHandler,
                       public PointerDownHandler,
                       public PointerUpHandler,
                       public PointerClickHandler,
                       public BeginDragHandler,
                       public DragHandler,
                       public EndDragHandler,
                       public DropHandler {
public:
    // Not owned. It must be set before the first event arrives, because Note() uses it unchecked.
    std::vector<std::string>* log = nullptr;

    void Note(const char* what) { log->push_back(Owner()->Name() + "." + what); }
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("end"); }
    void OnDrop(PointerEventData&) override { Note("drop"); }
};

class Events : public UiTest {
protected:
    // Builds an object that pointer events can find: the image gives the raycast something to hit,
    // and the recorder hears what follows.
    Ref<Recorder> RecordedImage(const Ref<SceneObject>& parent, const std::string& name, Vector2 at, Vector2 size) {
        const Ref<SceneObject> object = Child(parent, name, at, size);
        object->AddComponent<UiImage>();
        const Ref<Recorder> recorder = object->AddComponent<Recorder>();
        recorder->log = &log;
        return recorder;
    }

    std::vector<std::string> log;
};

TEST_F(Events, APressAndReleaseOnOneObjectEntersPressesReleasesClicksAndExits) {
    RecordedImage(canvasObject, "A", {}, {100, 100});
    Frame();
    Click(AtCentre({10, 10}));
    // The exit comes without a move away: lifting the pointer ends the hover too, after the click
    // is sent.
    EXPECT_THAT(log, testing::ElementsAre("A.enter", "A.down", "A.up", "A.click", "A.exit"));
}

TEST_F(Events, ADragFromOneObjectToAnotherDragsDropsAndDoesNotClick) {
    RecordedImage(canvasObject, "From", {-200, 0}, {100, 100});
    RecordedImage(canvasObject, "To", {200, 0}, {100, 100});
    Frame();
    Press(AtCentre({-200, 0}));
    // 50 units is past the drag threshold, so this one move gives both the begin and the first
    // drag.
    MoveTo(AtCentre({-150, 0}));
    MoveTo(AtCentre({200, 0}));
    Release(AtCentre({200, 0}));
    // On the second move the hover passes to To before the drag is sent, yet the drag still goes
    // to From, where the press began. On release the source hears up, the target hears drop, and
    // then the source hears end.
    EXPECT_THAT(log, testing::ElementsAre("From.enter", "From.down", "From.begin", "From.drag", "From.exit", "To.enter",
                                          "From.drag", "From.up", "To.drop", "From.end", "To.exit"));
}

TEST_F(Events, AMoveShorterThanTheThresholdIsNoDrag) {
    RecordedImage(canvasObject, "A", {}, {200, 200});
    Frame();
    Press(AtCentre({}));
    // Five units each way is about 7.07 in a straight line, still under the threshold, so the
    // release counts as a click.
    MoveTo(AtCentre({5, 5}));
    Release(AtCentre({5, 5}));
    EXPECT_THAT(log, testing::ElementsAre("A.enter", "A.down", "A.up", "A.click", "A.exit"));
}

TEST_F(Events, RaycastAllGivesEveryHitFrontFirstAcrossCanvasesBySortingOrder) {
    const Ref<SceneObject> front = MakeCanvas("Front");
    front->GetComponent<Canvas>()->SetSortingOrder(5);
    ChildWith<UiImage>(canvasObject, "Back", {}, {300, 300});
    ChildWith<UiImage>(canvasObject, "Middle", {}, {200, 200});
    ChildWith<UiImage>(front, "Top", {}, {100, 100});
    // Spans x from 275 to 325, so a ray through the centre misses it.
    ChildWith<UiImage>(canvasObject, "Elsewhere", {300, 0}, {50, 50});
    const Ref<UiImage> ghost = ChildWith<UiImage>(canvasObject, "Ghost", {}, {300, 300});
    // Ghost is the last sibling and would come before Middle, but an image that is no raycast
    // target is left out of the hits.
    ghost->SetRaycastTarget(false);
    Frame();

    PointerEventData data;
    data.position = AtCentre({});
    std::vector<RaycastResult> hits;
    events->RaycastAll(data, hits);
    std::vector<std::string> names;
    for (const RaycastResult& hit : hits) names.push_back(hit.gameObject->Name());
    EXPECT_THAT(names, testing::ElementsAre("Top", "Middle", "Back"));
}

TEST_F(Events, AnEventGoesUpToTheNearestObjectThatHandlesIt) {
    const Ref<Button> button = ChildWith<Button>(canvasObject, "Button", {}, {200, 100});
    button->Owner()->AddComponent<UiImage>();
    const Ref<SceneObject> label = ChildWith<UiImage>(button->Owner(), "Label", {}, {50, 20})->Owner();
    int clicks = 0;
    button->onClick += [&] { ++clicks; };
    Frame();

    PointerEventData data;
    // The label has an image but no click handler, so the search climbs to its parent and returns
    // the object that took the event.
    EXPECT_EQ(ExecuteEvents::ExecuteHierarchy(label, data, EventKind::PointerClick), button->Owner());
    EXPECT_EQ(clicks, 1);
    // Execute() does not climb: it finds no handler on the label itself, so the count stays at 1
    // until the real click below.
    EXPECT_FALSE(ExecuteEvents::Execute(label, data, EventKind::PointerClick));

    Click(AtCentre({}));
    EXPECT_EQ(clicks, 2);
}

TEST_F(Events, AButtonIsNotClickedWhileItOrAGroupAboveItIsNotInteractable) {
    const Ref<SceneObject> panel = Child(canvasObject, "Panel", {}, {400, 400});
    const Ref<CanvasGroup> group = panel->AddComponent<CanvasGroup>();
    const Ref<Button> button = ChildWith<Button>(panel, "Button", {}, {100, 100});
    const Ref<UiImage> image = button->Owner()->AddComponent<UiImage>();
    int clicks = 0;
    button->onClick += [&] { ++clicks; };
    Frame();

    struct Case {
        bool buttonOn, groupInteractable, groupBlocks;
        int clicks;
    };
    // The first case shows that the click works at all; each later one switches off a single flag.
    // With groupBlocks false the image is not hit, so the event does not reach the button.
    for (const Case& c : {Case{true, true, true, 1}, Case{false, true, true, 0}, Case{true, false, true, 0},
                          Case{true, true, false, 0}}) {
        clicks = 0;
        button->SetInteractable(c.buttonOn);
        group->interactable = c.groupInteractable;
        group->blocksRaycasts = c.groupBlocks;
        Click(AtCentre({}));
        EXPECT_EQ(clicks, c.clicks) << c.buttonOn << c.groupInteractable << c.groupBlocks;
    }
    // The last case left the button itself interactable, so the disabled tint comes from the group
    // alone.
    group->interactable = false;
    Frame();
    EXPECT_EQ(image->Tint(), button->colors.disabledColor);
}

TEST_F(Events, AnObjectBehindAnotherIsNotPressed) {
    RecordedImage(canvasObject, "Behind", {}, {200, 200});
    // A later sibling of the same size takes the hit. Its events can climb to the canvas but do
    // not pass sideways to Behind.
    ChildWith<UiImage>(canvasObject, "Cover", {}, {200, 200});
    Frame();
    Click(AtCentre({}));
    EXPECT_TRUE(log.empty());
}

TEST_F(Events, TheEventTriggerCallsTheCallbacksOfEachKindInOrder) {
    const Ref<EventTrigger> trigger = ChildWith<EventTrigger>(canvasObject, "Trigger", {}, {100, 100});
    trigger->Owner()->AddComponent<UiImage>();
    std::vector<std::string> calls;
    trigger->Add(EventKind::PointerDown, [&](BaseEventData*) { calls.push_back("down 1"); });
    // The cast relies on a click arriving with PointerEventData. The second click, at the same
    // spot straight after the first, raises clickCount to 2.
    trigger->Add(EventKind::PointerClick, [&](BaseEventData* data) {
        calls.push_back("click at " + std::to_string(static_cast<PointerEventData*>(data)->clickCount));
    });
    trigger->Add(EventKind::PointerDown, [&](BaseEventData*) { calls.push_back("down 2"); });
    Frame();
    Click(AtCentre({}));
    Click(AtCentre({}));
    EXPECT_THAT(calls, testing::ElementsAre("down 1", "down 2", "click at 1", "down 1", "down 2", "click at 2"));
}

TEST_F(Events, TogglesOfAGroupKeepOneOnAndReportEachChange) {
    const Ref<ToggleGroup> group = canvasObject->AddComponent<ToggleGroup>();
    std::vector<Ref<Toggle>> toggles;
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        const Ref<Toggle> toggle =
            ChildWith<Toggle>(canvasObject, "T" + std::to_string(i), {i * 150.0F, 0}, {100, 100});
        toggle->Owner()->AddComponent<UiImage>();
        toggle->graphic = ChildWith<UiImage>(toggle->Owner(), "Check", {}, {20, 20});
        toggle->SetGroup(group);
        // The index is captured by value because the loop variable is gone by the time the
        // callbacks run.
        toggle->onValueChanged += [&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); };
        toggles.push_back(toggle);
    }
    Frame();
    Click(AtCentre({0, 0}));
    Click(AtCentre({300, 0}));
    Click(AtCentre({300, 0}));
    // The second click turns T0 off before T2 reports that it is on. The third hits T2 while it is
    // the one that is on; the group will not be left with none, so nothing is reported.
    EXPECT_THAT(changes, testing::ElementsAre("0+", "0-", "2+"));
    EXPECT_FALSE(toggles[0]->IsOn());
    EXPECT_TRUE(toggles[2]->IsOn());
    EXPECT_FALSE(toggles[0]->graphic->Enabled());
    EXPECT_TRUE(toggles[2]->graphic->Enabled());

    group->allowSwitchOff = true;
    Click(AtCentre({300, 0}));
    EXPECT_FALSE(toggles[2]->IsOn());
}

TEST_F(Events, ASliderFollowsThePressAndTheDrag) {
    const Ref<Slider> slider = ChildWith<Slider>(canvasObject, "Slider", {}, {200, 20});
    slider->Owner()->AddComponent<UiImage>();
    slider->fillRect = Child(slider->Owner(), "Fill")->GetTransform().As<RectTransform>();
    slider->SetMinValue(0);
    slider->SetMaxValue(10);
    std::vector<float> values;
    slider->onValueChanged += [&](float value) { values.push_back(value); };
    Frame();

    // The slider spans -100 to 100, so -50 lies a quarter of the way along, and 0.25 of the range
    // 0 to 10 is 2.5.
    Press(AtCentre({-50, 0}));
    EXPECT_FLOAT_EQ(slider->Value(), 2.5F);
    MoveTo(AtCentre({50, 0}));
    // Far past the right end, but the drag still belongs to the slider and the value is clamped to
    // 10. The release at the same point reports nothing more.
    MoveTo(AtCentre({500, 0}));
    Release(AtCentre({500, 0}));
    EXPECT_FLOAT_EQ(slider->Value(), 10);
    EXPECT_THAT(values, testing::ElementsAre(2.5F, 7.5F, 10));
    EXPECT_FLOAT_EQ(slider->fillRect->AnchorMax().x, 1);

    slider->SetWholeNumbers(true);
    // 0.34 of 10 is 3.4, which rounds to 3. The fill is placed from the rounded value, so its edge
    // is at 0.3 and not 0.34.
    slider->SetNormalizedValue(0.34F);
    EXPECT_FLOAT_EQ(slider->Value(), 3);
    EXPECT_FLOAT_EQ(slider->fillRect->AnchorMax().x, 0.3F);
}

} // namespace
} // namespace Engine::Testing
