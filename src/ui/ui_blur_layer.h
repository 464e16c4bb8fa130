#pragma once

#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/post_render_hook.h"
#include "engine/render/render_texture.h"
#include "engine/scene/scene_component.h"
#include "engine/ui/image.h"

#include <cstdint>
#include <string>

namespace Tarn::Framework::UI {

/// A frosted backdrop for a modal window: takes one blurred snapshot of what the camera on its object sees, shows it
/// tinted in the raw image, and then switches the camera and itself off, so that the blur costs one frame. The
/// shader "UI/UIBlurLayer" reduces the picture in pass 0 and blurs it in passes 1 and 2, spread by
/// "_DownSampleValue". Main thread only.
class UIBlurLayer : public Engine::SceneComponent, public Engine::PostRenderHook {
public:
    static void Describe(Engine::Description<UIBlurLayer> layer);

    std::string shaderName = "UI/UIBlurLayer";
    std::int32_t downSampleNum = 2;
    float blurSpreadSize = 5;
    std::int32_t blurIterations = 1;
    Engine::Color blurColor{140.0F / 255, 140.0F / 255, 140.0F / 255, 1};
    Engine::Ref<Engine::RawImage> _rawImage;
    Engine::Ref<Engine::Camera> _camera;

    /// The blur material, made on first use. A shader that is not registered is an `ArgumentError`.
    Engine::Ref<Engine::Material> material();
    const Engine::Ref<Engine::RenderTexture>& MainTexture() const { return _mainTexture; }

    /// Drops the material and the snapshot, and switches the camera and the raw image off.
    void Cleanup();

    void OnPicture(const Engine::Ref<Engine::RenderTexture>& source,
                   const Engine::Ref<Engine::RenderTexture>& destination) override;

protected:
    void OnWake() override;
    void OnStart() override;
    void OnDestroy() override { Cleanup(); }

private:
    /// A temporary texture of the snapshot's size and format, `from` copied into it through one pass.
    Engine::Ref<Engine::RenderTexture> Pass(const Engine::Ref<Engine::Texture>& from, int width, int height, int pass);

    Engine::Ref<Engine::RenderTexture> _mainTexture;
    Engine::RenderTextureFormat _rtFormat = Engine::RenderTextureFormat::R11G11B10Float;
    Engine::Ref<Engine::Material> _material;
};

} // namespace Tarn::Framework::UI
