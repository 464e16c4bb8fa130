#pragma once

#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/render/shader.h"
#include "engine/scene/scene_component.h"
#include "engine/ui/graphic.h"

#include <string>

/// Shows a live camera view (a model, a preview scene) in a UI element: on its first frame the camera draws into a
/// texture of the element's size, shown through a material of "UI/Unlit/Transparent". Main thread only.
class TarnUISceneImage : public Engine::SceneComponent {
public:
    static void Describe(Engine::Description<TarnUISceneImage> image);

    Engine::Ref<Engine::Graphic> image;
    Engine::Ref<Engine::Camera> camera;
    Engine::Ref<Engine::RenderTexture> theRT;
    Engine::Ref<Engine::Material> theMT;
    Engine::Ref<Engine::Shader> theShd;

    /// Renders the camera into a new texture shown by the image; a second call replaces the texture and destroys the
    /// old material. Nothing without an image or a camera.
    void SetRT();
    /// Releases the texture, and takes it from the camera.
    void TryRelease();

    /// Puts the transform under the camera, on the layer of that name, or on `GetDefaultLayer`.
    void AttachChild(const Engine::Ref<Engine::Transform>& transform, const std::string& layer);
    void AttachChild(const Engine::Ref<Engine::Transform>& transform);
    /// The lowest layer the camera sees; 0 without a camera, or when it sees none or all.
    int GetDefaultLayer() const;

protected:
    void OnStart() override { SetRT(); }
    void OnDestroy() override;
};
