/*
 * Binds the tutorial mask and the text list for scripts, each as a class derived from the scene
 * component. Both are mostly direct member bindings; the exception is the list's scroller, which
 * is widened to a scene component when read and checked by `AsScroller` when written.
 */
#include "battle/presentation/guide_mask.h"
#include "battle/presentation/scroller_list.h"
#include "engine/base/names.h"
#include "engine/script/binding.h"
#include "luabind/battle_api.h"

// pell.ruk: the tutorial mask and the text list of the battle's presentation.

namespace Tarn::LuaBind {

namespace {

using Engine::Ref;
using pell::ruk::GuideMask;
using pell::ruk::ScrollerList;

/// The list's scroller, which scripts hold under the scene-component class.
Ref<Engine::VerticalScroller> AsScroller(const Ref<Engine::SceneComponent>& component) {
    // An empty reference is let through, so assigning one clears the list's scroller instead of
    // failing.
    if (!component) return nullptr;
    auto* scroller = dynamic_cast<Engine::VerticalScroller*>(component.Get());
    if (!scroller) {
        // The message names the object's dynamic type, which is why the empty case has to be gone
        // by now.
        throw Engine::ArgumentError("Engine.VerticalScroller expected, got {}",
                                    Engine::FullTypeName(typeid(*component)));
    }
    return Ref<Engine::VerticalScroller>(scroller);
}

} // namespace

void BindGuideMask(const Engine::Script::Module& ruk) {
    // `onPointerUp` is reachable as a field and also has `SetPointerUpCallback` beside it as a
    // method.
    ruk.Class<GuideMask, Engine::SceneComponent>("GuideMask")
        .Method("SetOffset", &GuideMask::SetOffset)
        .Method("SetPointerUpCallback", &GuideMask::SetPointerUpCallback)
        .Method("SetTarget", &GuideMask::SetTarget)
        .Method("SetMaskCenterSilder", &GuideMask::SetMaskCenterSilder)
        .Field("target", &GuideMask::target)
        .Field("descTrans", &GuideMask::descTrans)
        .Field("onPointerUp", &GuideMask::onPointerUp);
}

void BindScrollerList(const Engine::Script::Module& ruk) {
    ruk.Class<ScrollerList, Engine::SceneComponent>("ScrollerList")
        .Method("Add", &ScrollerList::Add)
        .Method("UpdateLayout", &ScrollerList::UpdateLayout)
        .Method("OnElementClick", &ScrollerList::OnElementClick)
        .Method("OnElementFocus", &ScrollerList::OnElementFocus)
        .Property(
            "uiVerticalScroller",
            [](ScrollerList& list) { return Ref<Engine::SceneComponent>(list.uiVerticalScroller); },
            [](ScrollerList& list, const Ref<Engine::SceneComponent>& scroller) {
                // The check runs before the assignment, so a component of the wrong type throws
                // and the list keeps the scroller it had.
                list.uiVerticalScroller = AsScroller(scroller);
            })
        .Field("content", &ScrollerList::content)
        .Field("elementPrefab", &ScrollerList::elementPrefab)
        .Field("OnElementClickAction", &ScrollerList::OnElementClickAction)
        .Field("OnElementFocusAction", &ScrollerList::OnElementFocusAction);
}

} // namespace Tarn::LuaBind
