/*
 * Keeps the interface's current root and works out sizes and ratios from its canvases. The last
 * root to wake replaces the one before, and the static accessors read from it. The helpers don't
 * use that root: they look for a canvas by walking up from the rectangle they are given.
 */
#include "ui/oskal_root.h"

#include "engine/base/log.h"
#include "engine/render/graphics.h"
#include "engine/scene/scene_object.h"

using namespace Engine;

void OskalRoot::Describe(Description<OskalRoot> root) {
    root.Base<SceneComponent>()
        .Field("m_Camera", &OskalRoot::m_Camera)
        .Field("m_Canvas", &OskalRoot::m_Canvas)
        .Field("m_CanvasScaler", &OskalRoot::m_CanvasScaler)
        .Field("safeWidth", &OskalRoot::safeWidth);
}

float OskalRoot::DesignAspectRatio() {
    const Vector2 reference = CanvasScaler()->referenceResolution;
    return reference.x / reference.y;
}

float OskalRoot::ScreenAspectRatio() {
    // Both sides are cast because integer division would turn 1920 by 1080 into 1.
    return static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
}

void OskalRoot::OnWake() {
    if (Instance) Log::Warning("OskalRoot should be singleton, instance will set to the lastest");
    Instance = Ref<OskalRoot>(this);
}

namespace OskalHelper {

Ref<RectTransform> GetRootRectTransform(const Ref<RectTransform>& rect) {
    if (!rect) return nullptr;
    const Ref<Transform> parent = rect->Parent();
    if (!parent) return nullptr;
    // The search starts at the parent, so a canvas on the rectangle's own object is passed over.
    const Ref<Engine::Canvas> canvas = parent->Owner()->GetComponentInParent<Engine::Canvas>();
    if (!canvas) return nullptr;
    return canvas->RootCanvas()->GetRectTransform();
}

Vector2 GetRealSize(const Ref<RectTransform>& rect) {
    Vector2 size = rect->SizeDelta();
    const bool stretchedX = rect->AnchorMin().x != rect->AnchorMax().x;
    const bool stretchedY = rect->AnchorMin().y != rect->AnchorMax().y;
    if (!stretchedX && !stretchedY) return size;
    const Ref<RectTransform> root = GetRootRectTransform(rect);
    if (!root) return {};
    // On a stretched axis the size delta is relative to the anchors: a delta of -100 under a root
    // 1920 wide gives 1820.
    if (stretchedX) size.x += root->SizeDelta().x;
    if (stretchedY) size.y += root->SizeDelta().y;
    return size;
}

Vector2 GetScreenSpaceSize(const Ref<RectTransform>& rect) {
    const Ref<Engine::Canvas> canvas = rect->Owner()->GetComponentInParent<Engine::Canvas>();
    const float factor = canvas ? canvas->RootCanvas()->ScaleFactor() : 1;
    return rect->SizeDelta() * factor;
}

} // namespace OskalHelper
