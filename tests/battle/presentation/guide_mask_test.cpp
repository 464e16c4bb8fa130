/*
 * Tests the tutorial mask without looking at pixels: the hole's centre and radius are read from
 * the mask's material, and clicks are followed to the elements below. `SetTarget` measures a
 * button, opens the hole wide and lets it close over the following frames, calling back once near
 * the end. `EventPermeate` hands pointer events on to that same target. A `Recorder` on each
 * button notes what arrives, and `releases` counts the pointer releases that the mask itself
 * reports.
 */
#include "battle/presentation/guide_mask.h"
#include "battle/presentation/interface_scene.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"

#include <gmock/gmock.h>

namespace pell::ruk {
namespace {

using Engine::PointerEventData;
using Engine::Ref;
using Engine::SceneObject;
using Engine::Vector2;
using Engine::Vector4;
using testing::ElementsAre;

/// What reaches the element under the hole.
class Recorder : public Engine::SceneComponent,
                 public Engine::PointerDownHandler,
                 public Engine::PointerUpHandler,
                 public Engine::PointerClickHandler,
                 public Engine::SubmitHandler {
public:
    void OnPointerDown(PointerEventData&) override { heard.emplace_back("down"); }
    void OnPointerUp(PointerEventData&) override { heard.emplace_back("up"); }
    void OnPointerClick(PointerEventData&) override { heard.emplace_back("click"); }
    void OnSubmit(Engine::BaseEventData&) override { heard.emplace_back("submit"); }

    // Kept in order of arrival, so a test can check the sequence as well as the events.
    std::vector<std::string> heard;
};

/// Two buttons of 100 × 100 under a full-screen mask, the left one at (-200, 50) and the right one at (250, -100).
class TutorialMask : public Testing::InterfaceTest {
protected:
    void SetUp() override {
        InterfaceTest::SetUp();
        left = Button("Left", {-200, 50});
        right = Button("Right", {250, -100});
        // Added after the buttons and as large as the screen, so the mask lies above them and is
        // hit first.
        const Ref<SceneObject> object = Child(canvasObject, "Mask", {}, Vector2(kScreen));
        object->AddComponent<Engine::UiImage>();
        mask = object->AddComponent<GuideMask>();
        permeate = object->AddComponent<EventPermeate>();
        permeate->guideMask = mask;
        mask->descTrans = Child(object, "Description")->GetTransform().As<Engine::RectTransform>();
        // Counts releases over the whole mask, whether or not the event is passed on to a target.
        mask->SetPointerUpCallback([this] { ++releases; });
        Engine::Testing::Frame();
    }

    Ref<Engine::UiImage> Button(const std::string& name, Vector2 at) {
        const Ref<Engine::UiImage> image = ChildWith<Engine::UiImage>(canvasObject, name, at);
        image->Owner()->AddComponent<Recorder>();
        return image;
    }

    static std::vector<std::string>& Heard(const Ref<Engine::UiImage>& button) {
        // Works only for buttons made by `Button`, which adds the recorder. The reference points
        // into that component.
        return button->Owner()->GetComponent<Recorder>()->heard;
    }

    // The current radius, which changes from frame to frame while the hole closes; `diameter` is
    // the value it closes towards.
    float Radius() const { return mask->material->GetFloat("_Silder"); }

    /// Half the diagonal of a button, in canvas units.
    static constexpr float kButtonRadius = 70.7106781F;

    Ref<Engine::UiImage> left;
    Ref<Engine::UiImage> right;
    Ref<GuideMask> mask;
    Ref<EventPermeate> permeate;
    int releases = 0;
};

TEST_F(TutorialMask, TheHoleOpensPastTheFarthestCornerAndClosesOnTheTargetCallingBackOnce) {
    std::vector<float> calledAt;
    // Notes the radius at the moment of the call, which shows how far the hole had closed by then.
    mask->SetTarget(left, [&] { calledAt.push_back(Radius()); });
    EXPECT_EQ(mask->canvas, canvas);
    EXPECT_EQ(mask->material->Properties().GetVector("_Center"), (Vector4{-200, 50, 0, 0}));
    // Despite its name, `diameter` is the distance from the middle of the button to its corner,
    // hypot(50, 50) = 70.71, and serves as a radius.
    EXPECT_NEAR(mask->diameter, kButtonRadius, 1e-3F);
    // The corner farthest from (-200, 50) is the lower right one, (400, -300); the closing has taken its first step.
    const float farthest = std::hypot(600.0F, 350.0F);
    EXPECT_LT(Radius(), farthest);
    // The start radius is hypot(600, 350), about 694.6, so after the first step it has to be
    // between 689.6 and 694.6.
    EXPECT_GT(Radius(), farthest - 5);

    ::Testing::StepFrames(20);
    EXPECT_GT(Radius(), kButtonRadius + 1);
    EXPECT_TRUE(calledAt.empty());
    ::Testing::StepFrames(600);
    ASSERT_EQ(calledAt.size(), 1U);
    // The callback comes once the radius is within 1 unit of its goal, before the closing is over;
    // the check below shows that it then goes on to within 0.01.
    EXPECT_LT(calledAt[0] - kButtonRadius, 1);
    EXPECT_NEAR(Radius(), kButtonRadius, 1e-2F);
}

TEST_F(TutorialMask, ANewTargetWhileTheHoleClosesForgetsTheOldCallback) {
    int first = 0;
    int second = 0;
    mask->SetTarget(left, [&] { ++first; });
    ::Testing::StepFrames(10);
    const float open = Radius();
    // From (250, -100) the farthest corner is (-400, 300), about 763 units away. That is more than
    // the 695 the first target started from, so the hole widens again.
    mask->SetTarget(right, [&] { ++second; });
    // The radius carries over unless a canvas corner is farther.
    EXPECT_GE(Radius(), open);
    ::Testing::StepFrames(600);
    // The first callback is dropped, not called early when the target changes.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(mask->material->Properties().GetVector("_Center"), (Vector4{250, -100, 0, 0}));
}

TEST_F(TutorialMask, TheDescriptionGoesBesideTheHoleTowardsTheMiddleAndAboveItOnTheMiddleLine) {
    struct Case {
        float x;
        Vector2 pivot;
        Vector2 offsetAfter; ///< from an offset of (20, 10) and a hole of radius 30
    };
    const Case cases[] = {
        {-100, {0, 0.5F}, {20 + 30, 10}},
        {0, {0.5F, 0}, {20, 10 + 30}},
        {100, {1, 0.5F}, {-20 - 30, 10}},
    };
    for (const Case& c : cases) {
        // Set anew for each case because the call below changes `_offset`. At x = -100 it turns
        // (20, 10) into (50, 10), and the next case would otherwise build on that.
        mask->SetOffset({20, 10});
        mask->SetMaskCenterSilder({c.x, 40, 0, 0}, 30, nullptr);
        // The pivot is on the side that faces the hole, so the text grows away from it. At x = 100
        // the offset is mirrored to (-50, 10), which puts the description at (50, 50).
        EXPECT_EQ(mask->descTrans->Pivot(), c.pivot) << c.x;
        EXPECT_EQ(mask->_offset, c.offsetAfter) << c.x;
        EXPECT_EQ(mask->descTrans->AnchoredPosition(), Vector2(c.x, 40) + c.offsetAfter) << c.x;
    }
}

TEST_F(TutorialMask, PointerEventsPassToTheTargetOnlyWhereThePointerIsOverIt) {
    mask->SetTarget(left, nullptr);
    Click(AtCentre({-200, 50}));
    // One click gives four events, and the submit arrives before the click.
    EXPECT_THAT(Heard(left), ElementsAre("down", "up", "submit", "click"));
    EXPECT_EQ(releases, 1);

    Click(AtCentre({250, -100})); // over the other button: the mask takes it, and passes nothing
    Click(AtCentre({0, 0}));
    EXPECT_THAT(Heard(left), ElementsAre("down", "up", "submit", "click"));
    EXPECT_TRUE(Heard(right).empty());
    // All three clicks were released over the mask, including the two that it passed to nobody.
    EXPECT_EQ(releases, 3);

    // A null target is allowed: it clears the target of `permeate` too, so the same spot no longer
    // reaches the left button.
    mask->SetTarget(nullptr, nullptr);
    EXPECT_FALSE(permeate->target);
    Click(AtCentre({-200, 50}));
    EXPECT_EQ(Heard(left).size(), 4U);
    EXPECT_EQ(releases, 4);
}

TEST_F(TutorialMask, AMaskMeasuresOnItsOwnCanvasWhenAnotherOneIsNamedCanvas) {
    // As in a game whose interface root is a canvas named "Canvas" that its camera shows, with the battle's screen
    // on an overlay of its own.
    const Ref<SceneObject> cameraObject = SceneObject::New("UICamera");
    cameraObject->GetTransform()->SetPosition({0, 0, -100});
    root->m_Camera = cameraObject->AddComponent<Engine::Camera>();
    root->m_Camera->orthographic = true;
    // A canvas shown by a camera is measured differently from an overlay, so taking the wrong one
    // would show up in the centre and the radius below.
    canvas->SetRenderMode(Engine::RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(root->m_Camera);
    const Ref<SceneObject> screen = MakeCanvas("BattleScreen");
    const Ref<Engine::UiImage> card = ChildWith<Engine::UiImage>(screen, "Card", {250, -100});
    const Ref<SceneObject> object = Child(screen, "Mask", {}, Vector2(kScreen));
    object->AddComponent<Engine::UiImage>();
    const Ref<GuideMask> own = object->AddComponent<GuideMask>();
    own->descTrans = Child(object, "Description")->GetTransform().As<Engine::RectTransform>();
    Engine::Testing::Frame();

    own->SetTarget(card, nullptr);
    // The mask must pick the canvas it lies on, not the one that the interface root refers to.
    EXPECT_EQ(own->canvas, screen->GetComponent<Engine::Canvas>());
    const Vector4 center = own->material->Properties().GetVector("_Center");
    // The card's own position on its canvas comes back, with a small tolerance for the conversion
    // between spaces.
    EXPECT_NEAR(center.x, 250, 1e-2F);
    EXPECT_NEAR(center.y, -100, 1e-2F);
    EXPECT_NEAR(own->diameter, kButtonRadius, 1e-2F);
}

} // namespace
} // namespace pell::ruk
