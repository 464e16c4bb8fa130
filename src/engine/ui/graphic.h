#pragma once

#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_component.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/vertex_helper.h"

namespace Engine {

class Camera;
class Canvas;

/// The base of everything that an interface draws: an element with a colour, a material and a texture, whose mesh
/// is built in its own rectangle's space when it has changed. The nearest canvas above it draws it, in the order of
/// the hierarchy. Main thread only.
class Graphic : public SceneComponent, public RectDimensionsListener {
public:
    static void Describe(Description<Graphic> graphic);

    /// The material of elements that set none: "Engine/UI", which draws the texture × the colour, blended by alpha.
    static const Ref<Material>& DefaultMaterial();

    /// A white texture of one pixel.
    static const Ref<Texture>& WhiteTexture();

    Color GetColor() const { return color_; }
    void SetColor(Color color);

    /// The material given, or the default one.
    Ref<Material> GetMaterial() const { return material_ ? material_ : DefaultMaterial(); }
    void SetMaterial(Ref<Material> material) { material_ = std::move(material); }

    /// The texture drawn, as "_MainTex" of the material.
    virtual Ref<Texture> MainTexture() const { return WhiteTexture(); }

    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) { raycastTarget_ = on; }

    /// A colour laid over `GetColor` without a rebuild, as buttons do for their states.
    Color Tint() const { return tint_; }
    void SetTint(Color tint) { tint_ = tint; }

    Ref<RectTransform> GetRectTransform() const;

    /// The nearest canvas at or above the object, or nothing.
    Ref<Canvas> GetCanvas() const;

    /// The place in the canvas's drawing order of the last frame, from 0; -1 when it was not drawn.
    int Depth() const { return depth_; }

    /// Whether a screen point, already known to be in the rectangle, counts as a hit. All of it does by default.
    virtual bool Raycast(Vector2 screenPoint, const Camera* eventCamera) const;

    /// The mesh is built again before it is next drawn.
    void SetVerticesDirty() { verticesDirty_ = true; }

    /// The layout around the element is worked out again before it is next drawn.
    void SetLayoutDirty();

    /// Builds the mesh with `OnPopulateMesh` when it has changed.
    void Rebuild();

    /// The mesh of the last rebuild.
    const VertexHelper& Mesh() const { return mesh_; }

    /// Moves the point of the element's space to the nearest whole pixel of its canvas, where the canvas has pixels.
    Vector2 PixelAdjustPoint(Vector2 point) const;

    void OnRectTransformDimensionsChange() override { SetVerticesDirty(); }

protected:
    /// Builds the mesh; by default one quad over the rectangle in the colour.
    virtual void OnPopulateMesh(VertexHelper& mesh);

    void OnEnable() override;
    void OnDisable() override;
    void OnParentChanged() override { SetVerticesDirty(); }

private:
    friend class CanvasBatcher;

    Color color_{};
    Ref<Material> material_;
    bool raycastTarget_ = true;
    Color tint_{};
    bool verticesDirty_ = true;
    int depth_ = -1;
    VertexHelper mesh_;
};

/// The helpers that elements share.
namespace UiMesh {

/// One quad from `min` to `max` with texture coordinates from `uvMin` to `uvMax`.
void AddQuad(VertexHelper& mesh, Vector2 min, Vector2 max, Color color, Vector2 uvMin, Vector2 uvMax);

} // namespace UiMesh

} // namespace Engine
