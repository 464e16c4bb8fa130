/*
 * Draws a camera into a temporary texture and shows it through the image's material. OnStart runs
 * SetRT, which takes a texture of the image's size and hands it to both the camera and the
 * material; TryRelease gives the texture back before a new one is taken and on destruction. The
 * AttachChild pair hangs objects under the camera, on a named layer or on the one GetDefaultLayer
 * picks.
 */
#include "ui/tarn_ui_scene_image.h"

#include "engine/base/errors.h"
#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

#include <bit>

using namespace Engine;

void TarnUISceneImage::Describe(Description<TarnUISceneImage> image) {
    image.Base<SceneComponent>()
        .Field("image", &TarnUISceneImage::image)
        .Field("camera", &TarnUISceneImage::camera)
        .Field("theShd", &TarnUISceneImage::theShd);
}

void TarnUISceneImage::SetRT() {
    if (!image || !camera) return;
    TryRelease();
    const Vector2 size = RectOf(*image->Owner())->Size();
    theRT = RenderTexture::Temporary(ToInt(size.x), ToInt(size.y), 24, RenderTextureFormat::Rgba8);
    camera->target = theRT;
    // A shader already set in theShd is kept; the lookup by name is only the fallback, and its
    // result is stored for later calls.
    if (!theShd) theShd = Shader::Find("UI/Unlit/Transparent");
    if (!theShd) {
        Log::Error("The shader 'UI/Unlit/Transparent' of the scene image is not registered");
        return;
    }
    if (theMT) DestroyImmediate(theMT);
    theMT = Make<Material>(theShd);
    theMT->SetTexture("_MainTex", theRT);
    image->SetMaterial(theMT);
    if (const Ref<RawImage> raw = image.As<RawImage>()) raw->SetTexture(theRT);
}

void TarnUISceneImage::TryRelease() {
    if (!theRT) return;
    // The camera must not go on drawing into a texture that may be handed to someone else.
    if (camera && camera->target == theRT) camera->target = nullptr;
    RenderTexture::ReleaseTemporary(theRT);
    theRT = nullptr;
}

void TarnUISceneImage::OnDestroy() {
    TryRelease();
    if (theMT) DestroyImmediate(theMT);
    theMT = nullptr;
}

void TarnUISceneImage::AttachChild(const Ref<Transform>& transform, const std::string& layer) {
    if (!camera) return;
    // An unknown name is refused before the object moves, so that it is left as it was.
    const int number = LayerFromName(layer);
    if (number < 0) throw ArgumentError("There is no layer named '{}'", layer);
    transform->SetParent(camera->GetTransform());
    transform->Owner()->SetLayer(number);
}

void TarnUISceneImage::AttachChild(const Ref<Transform>& transform) {
    if (!camera) return;
    transform->SetParent(camera->GetTransform());
    transform->Owner()->SetLayer(GetDefaultLayer());
}

int TarnUISceneImage::GetDefaultLayer() const {
    // A zero mask must be caught first, since counting its trailing zeros gives 32, which is no
    // layer. Otherwise the lowest set bit is the layer number: a mask of 160 (bits 5 and 7) gives
    // 5.
    if (!camera || camera->layerMask == 0 || camera->layerMask == -1) return 0;
    return std::countr_zero(static_cast<unsigned>(camera->layerMask));
}
