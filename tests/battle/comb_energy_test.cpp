/*
 * Builds a comb by hand, calls ShowGainEnergy and steps frames to follow the energy marker: it
 * appears at the bar's origin, rises, and is hidden again at the end. The first frame is stepped
 * before the call, and later checks depend on the exact time stepped so far. A comb without a
 * marker must take the same call quietly.
 */
#include "battle/comb.h"
#include "engine/ui/rect_transform.h"
#include "support/frames.h"

#include <gmock/gmock.h>

namespace pell::ruk {
namespace {

using Engine::Ref;
using Engine::SceneObject;

/// A comb whose bar has the energy marker "HP/Energy", hidden, as templates give it.
Ref<Comb> CombWithMarker(Ref<Engine::RectTransform>& marker) {
    const Ref<SceneObject> object = SceneObject::New("Energy");
    object->AddComponent<HP>();
    const Ref<Comb> comb = object->AddComponent<Comb>();
    const Ref<SceneObject> bar = SceneObject::New("HP");
    bar->AddComponent<Engine::RectTransform>()->SetParent(object->GetTransform(), false);
    const Ref<SceneObject> energy = SceneObject::New("Energy");
    marker = energy->AddComponent<Engine::RectTransform>();
    marker->SetParent(bar->GetTransform(), false);
    // The starting offset is away from zero, so the later check at the origin proves that
    // ShowGainEnergy resets it.
    marker->SetAnchoredPosition({0, 9});
    energy->SetActive(false);
    return comb;
}

TEST(CombEnergy, TheMarkerRisesFromTheBarForHalfASecondAndHides) {
    Ref<Engine::RectTransform> marker;
    const Ref<Comb> comb = CombWithMarker(marker);
    ::Testing::StepFrames(1);
    comb->ShowGainEnergy();
    EXPECT_TRUE(marker->Owner()->ActiveSelf());
    EXPECT_EQ(marker->AnchoredPosition(), (Engine::Vector2{}));
    ::Testing::StepFrames(1);
    ::Testing::StepFrames(1, 0.25F);
    // Half of the 0.5 s gives half of the 1.5 units. The plain frame stepped before it adds
    // nothing to the rise.
    EXPECT_NEAR(marker->AnchoredPosition().y, 0.75F, 1e-4F);
    EXPECT_TRUE(marker->Owner()->ActiveSelf());
    ::Testing::StepFrames(1, 0.25F);
    EXPECT_EQ(marker->AnchoredPosition(), (Engine::Vector2{0, 1.5F}));
    EXPECT_FALSE(marker->Owner()->ActiveSelf());
}

TEST(CombEnergy, ACombWithoutTheMarkerShowsNothing) {
    const Ref<SceneObject> object = SceneObject::New("Tower");
    object->AddComponent<HP>();
    const Ref<Comb> comb = object->AddComponent<Comb>();
    ::Testing::StepFrames(1);
    EXPECT_NO_THROW(comb->ShowGainEnergy());
}

} // namespace
} // namespace pell::ruk
