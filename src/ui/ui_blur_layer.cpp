/*
 * Takes one blurred picture of a camera and then stops itself. OnWake finds the parts, switches
 * the camera and raw image off and falls back to another texture format where the device needs it;
 * OnStart switches the camera on, and OnPicture does the work through Pass and material(). The
 * snapshot in _mainTexture is a temporary texture, held until the next OnPicture or Cleanup
 * releases it.
 */
#include "ui/ui_blur_layer.h"

#include "engine/base/errors.h"
#include "engine/base/log.h"
#include "engine/render/graphics.h"
#include "engine/render/shader.h"
#include "engine/scene/scene_object.h"

namespace Tarn::Framework::UI {

using namespace Engine;

void UIBlurLayer::Describe(Description<UIBlurLayer> layer) {
    layer.Base<SceneComponent>()
        .Field("shaderName", &UIBlurLayer::shaderName)
        .Field("downSampleNum", &UIBlurLayer::downSampleNum)
        .Field("blurSpreadSize", &UIBlurLayer::blurSpreadSize)
        .Field("blurIterations", &UIBlurLayer::blurIterations)
        .Field("blurColor", &UIBlurLayer::blurColor)
        .Field("_rawImage", &UIBlurLayer::_rawImage)
        .Field("_camera", &UIBlurLayer::_camera);
}

Ref<Material> UIBlurLayer::material() {
    if (_material) return _material;
    const Ref<Shader> shader = Shader::Find(shaderName);
    if (!shader) throw ArgumentError("The blur shader '{}' is not registered", shaderName);
    _material = Make<Material>(shader);
    _material->SetName(shaderName);
    return _material;
}

void UIBlurLayer::OnWake() {
    if (!_rawImage) _rawImage = GetComponent<RawImage>();
    if (!_camera) _camera = GetComponent<Camera>();
    if (_camera) _camera->SetEnabled(false);
    if (_rawImage) _rawImage->SetEnabled(false);
    if (!Graphics::GetDevice().SupportsFormat(_rtFormat)) _rtFormat = Graphics::Info().defaultHdrFormat;
    if (Graphics::Info().supportsPostRenderHooks) return;
    SetEnabled(false);
    if (_rawImage) _rawImage->SetEnabled(true);
    Log::Warning("Target device not supports UIBlurLayer !!!");
    Log::Warning("SystemInfo.supportsImageEffects: False");
}

void UIBlurLayer::OnStart() {
    SetEnabled(true);
    if (_camera) _camera->SetEnabled(true);
}

// The caller owns the returned texture and has to release it.
Ref<RenderTexture> UIBlurLayer::Pass(const Ref<Texture>& from, int width, int height, int pass) {
    const Ref<RenderTexture> to = RenderTexture::Temporary(width, height, 0, _rtFormat);
    to->SetFilter(FilterMode::Bilinear);
    Graphics::Copy(from, to, material(), pass);
    return to;
}

void UIBlurLayer::OnPicture(const Ref<RenderTexture>& source, const Ref<RenderTexture>& destination) {
    // With downSampleNum 2, m is 0.25, so a blurSpreadSize of 5 becomes 1.25 and a 1920 by 1080
    // source is reduced to 480 by 270.
    const float m = 1.0F / static_cast<float>(1 << downSampleNum);
    const Ref<Material> blur = material();
    blur->SetFloat("_DownSampleValue", blurSpreadSize * m);
    const int width = source->Width() >> downSampleNum;
    const int height = source->Height() >> downSampleNum;
    if (_mainTexture) RenderTexture::ReleaseTemporary(_mainTexture);
    _mainTexture = Pass(source, width, height, 0);
    for (int i = 0; i < blurIterations; ++i) {
        // The spread grows by one each round: with the numbers above, 1.25 and then 2.25. With
        // blurIterations at 0 the reduced picture is shown without further blurring.
        blur->SetFloat("_DownSampleValue", blurSpreadSize * m + static_cast<float>(i));
        for (const int pass : {1, 2}) {
            const Ref<RenderTexture> next = Pass(_mainTexture, width, height, pass);
            // The input goes back only after the pass has read it, so the two textures of a pass
            // are never the same one.
            RenderTexture::ReleaseTemporary(_mainTexture);
            _mainTexture = next;
        }
    }
    if (_rawImage) {
        _rawImage->SetTexture(_mainTexture);
        _rawImage->SetColor(blurColor);
        _rawImage->SetEnabled(true);
    }
    if (_camera) _camera->SetEnabled(false);
    SetEnabled(false);
    // The camera's own output still has to be filled; it gets the blurred picture without
    // blurColor, which is set on the raw image alone.
    Graphics::Copy(_mainTexture, destination);
}

void UIBlurLayer::Cleanup() {
    if (_material) DestroyImmediate(_material);
    // Cleared so that a second Cleanup skips it and a later material() makes a new one.
    _material = nullptr;
    if (_mainTexture) RenderTexture::ReleaseTemporary(_mainTexture);
    _mainTexture = nullptr;
    if (_camera) _camera->SetEnabled(false);
    if (_rawImage) {
        _rawImage->SetTexture(nullptr);
        _rawImage->SetEnabled(false);
    }
}

} // namespace Tarn::Framework::UI
