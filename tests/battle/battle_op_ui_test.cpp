/*
 * Checks the interface side of BattleOpUtil: converting positions between the screen and
 * rectangles, the errors for unsuitable transforms, and the move and text tweens. The fixture
 * supplies a canvas and helpers for children and screen points, and the expected positions are
 * worked out by hand from the offsets given to them.
 */
#include "battle/battle_op_util.h"
#include "battle/presentation/interface_scene.h"
#include "engine/ui/text.h"

namespace pell::ruk {
namespace {

using Engine::Ref;
using Engine::SceneObject;
using Engine::Vector2;
using utils::BattleOpUtil;

class InterfaceOperations : public Testing::InterfaceTest {};

TEST_F(InterfaceOperations, PositionsGoBetweenTheScreenAndRectanglesByTheMiddleOfARectangle) {
    const Ref<SceneObject> card = Child(canvasObject, "Card", {-100, 50}, {80, 40});
    // Pivoted at its lower left corner: its middle is at (-60, 70).
    card->GetTransform().As<Engine::RectTransform>()->SetPivot({0, 0});
    // From the corner at (-100, 50), half of the 80 by 40 size leads to the middle: -100 + 40 =
    // -60 and 50 + 20 = 70.
    EXPECT_EQ(BattleOpUtil::UIToScreenPosition(card->GetTransform()), AtCentre({-60, 70}));

    const Ref<SceneObject> panel = Child(canvasObject, "Panel", {150, -50}, {300, 300});
    const Ref<SceneObject> slot = Child(panel, "Slot");
    // The result is relative to the slot's parent, the panel at (150, -50): 100 - 150 = -50 and 0
    // + 50 = 50. The card's middle gives -60 - 150 = -210 and 70 + 50 = 120.
    EXPECT_EQ(BattleOpUtil::ScreenPosToLocalPosition(AtCentre({100, 0}), slot->GetTransform()), (Vector2{-50, 50}));
    EXPECT_EQ(BattleOpUtil::UIConvertToOtherLocalPosition(card->GetTransform(), slot->GetTransform()),
              (Vector2{-210, 120}));
}

TEST_F(InterfaceOperations, APlainTransformOrAMissingRootIsAClearError) {
    const Ref<SceneObject> plain = SceneObject::New("Plain");
    EXPECT_THROW(BattleOpUtil::UIToScreenPosition(plain->GetTransform()), Engine::InvalidCastError);
    EXPECT_THROW(BattleOpUtil::DOMoveTo(plain->GetTransform(), {}, 1, nullptr), Engine::InvalidCastError);
    const Ref<SceneObject> loose = Child(canvasObject, "Loose");
    loose->GetTransform()->SetParent(plain->GetTransform(), false);
    // A parent of the wrong kind is a cast error; no parent at all is a null reference.
    EXPECT_THROW(BattleOpUtil::ScreenPosToLocalPosition({}, loose->GetTransform()), Engine::InvalidCastError);
    EXPECT_THROW(BattleOpUtil::ScreenPosToLocalPosition({}, plain->GetTransform()), Engine::NullReferenceError);

    // The root is static state, so it is cleared after the checks that have to fail for other
    // reasons.
    OskalRoot::Instance = nullptr;
    const Ref<SceneObject> card = Child(canvasObject, "Card");
    EXPECT_THROW(BattleOpUtil::UIToScreenPosition(card->GetTransform()), Engine::NullReferenceError);
}

TEST_F(InterfaceOperations, TheTweensRunOverTheirFramesAndCallTheirActionOnceAtTheEnd) {
    const Ref<SceneObject> card = Child(canvasObject, "Card", {0, 0});
    const Ref<Engine::Text> title = ChildWith<Engine::Text>(canvasObject, "Title");
    int moved = 0;
    int typed = 0;
    BattleOpUtil::DOMoveTo(card->GetTransform(), {0, 120}, 0.5F, [&] { ++moved; });
    BattleOpUtil::DOText(title, "<b>Wave</b> 2", 0.5F, [&] { ++typed; });
    BattleOpUtil::DOMoveTo(Child(canvasObject, "Quiet")->GetTransform(), {5, 5}, 0.1F, nullptr);
    ::Testing::StepFrames(16);
    // Sixteen frames are about half of the 0.5 seconds. Tags do not count as typed: half of the
    // six visible characters is "Wav", and the closing tag is kept.
    EXPECT_NEAR(card->GetTransform().As<Engine::RectTransform>()->AnchoredPosition().y, 60, 5);
    EXPECT_EQ(title->GetText(), "<b>Wav</b>");
    EXPECT_EQ(moved + typed, 0);
    ::Testing::StepFrames(30);
    EXPECT_EQ(card->GetTransform().As<Engine::RectTransform>()->AnchoredPosition(), (Vector2{0, 120}));
    EXPECT_EQ(title->GetText(), "<b>Wave</b> 2");
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(typed, 1);
}

} // namespace
} // namespace pell::ruk
