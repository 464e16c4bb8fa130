/*
 * Draws lines as flat strips turned towards a camera. Enabled lines stand in a shared list, and in
 * each presentation phase every one of them rebuilds its mesh and queues it through
 * `Graphics::Draw`. The strip is built for one camera, yet the draw names none, so other cameras
 * that see the layer show the same strip.
 */
#include "engine/render/line_renderer.h"

#include "engine/base/errors.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/particle_system.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

#include <algorithm>

namespace Engine {
namespace {

// The value is unused; its initialiser registers the type during static initialisation.
const bool registered = (RegisterTypes<LineRenderer>(), true);

constexpr float kTiny = 1e-6F;

std::vector<LineRenderer*>& Drawn() {
    static std::vector<LineRenderer*> lines;
    return lines;
}

// Points closer than `kTiny` give a zero vector instead of a division by almost nothing;
// `BuildMesh` relies on that.
Vector3 Direction(Vector3 from, Vector3 to) {
    const Vector3 step = to - from;
    const float length = glm::length(step);
    return length > kTiny ? step / length : Vector3{};
}

} // namespace

void LineRenderer::Describe(Description<LineRenderer> line) {
    line.Base<SceneComponent>()
        .Field("positions", &LineRenderer::positions)
        .Field("widthMultiplier", &LineRenderer::widthMultiplier)
        .Field("color", &LineRenderer::color)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("material", &LineRenderer::material);
}

// A negative count is taken as 0.
void LineRenderer::SetPositionCount(int count) {
    positions.resize(static_cast<std::size_t>(std::max(0, count)));
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= PositionCount()) ThrowIndexError(index, positions.size());
    return positions[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index < 0 || index >= PositionCount()) ThrowIndexError(index, positions.size());
    positions[static_cast<std::size_t>(index)] = position;
}

// Puts two vertices at each point, half the width to either side, and joins neighbouring pairs by
// two triangles. Vertices come out in world space whichever space the points are in. Fewer than
// two points leave the mesh empty.
void LineRenderer::BuildMesh(const Camera& camera, Mesh& mesh) const {
    mesh.Clear();
    if (positions.size() < 2) return;
    std::vector<Vector3> points = positions;
    if (!useWorldSpace) {
        const Ref<Transform> transform = GetTransform();
        for (Vector3& point : points) point = transform->TransformPoint(point);
    }
    const Ref<Transform> eye = camera.GetTransform();
    const Vector3 eyePosition = eye->Position();
    const Vector3 eyeForward = eye->Forward();
    const float half = widthMultiplier * 0.5F;

    std::vector<Vector3> vertices;
    std::vector<Vector2> uvs;
    std::vector<std::uint32_t> indices;
    vertices.reserve(points.size() * 2);
    uvs.reserve(points.size() * 2);
    const std::size_t last = points.size() - 1;
    for (std::size_t i = 0; i <= last; ++i) {
        // Along the line at this point: the segment's direction at the ends, their mean at a joint.
        const Vector3 before = i > 0 ? Direction(points[i - 1], points[i]) : Vector3{};
        const Vector3 after = i < last ? Direction(points[i], points[i + 1]) : Vector3{};
        Vector3 along = before + after;
        const float alongLength = glm::length(along);
        // A turn from (1, 0, 0) to (0, 1, 0) gives about (0.71, 0.71, 0). If the line doubles
        // back, the two cancel out and the outgoing direction is taken.
        along = alongLength > kTiny ? along / alongLength : (after != Vector3{} ? after : before);
        // An orthographic camera looks along one direction everywhere; otherwise the view runs
        // from the eye to the point.
        const Vector3 view = camera.orthographic ? eyeForward : points[i] - eyePosition;
        Vector3 side = glm::cross(view, along);
        const float sideLength = glm::length(side);
        // A line running straight along the view has no sideways direction, so the camera's up
        // stands in.
        side = sideLength > kTiny ? side / sideLength : eye->Up();
        vertices.push_back(points[i] - side * half);
        vertices.push_back(points[i] + side * half);
        // Counts points, not distance: five points give 0, 0.25, 0.5, 0.75 and 1 however they are
        // spaced.
        const float u = static_cast<float>(i) / static_cast<float>(last);
        uvs.insert(uvs.end(), {{u, 0}, {u, 1}});
        if (i < last) {
            // Segment 1 starts at vertex 2 and gives triangles 2, 4, 3 and 3, 4, 5.
            const auto first = static_cast<std::uint32_t>(i * 2);
            indices.insert(indices.end(), {first, first + 2, first + 1, first + 1, first + 2, first + 3});
        }
    }
    // Taken before the vertices are moved away.
    const std::size_t count = vertices.size();
    mesh.SetVertices(std::move(vertices));
    mesh.SetColors(std::vector<Color>(count, color));
    mesh.SetUvs(0, std::move(uvs));
    mesh.SetTriangles(std::move(indices));
}

void LineRenderer::Draw() {
    if (positions.size() < 2) return;
    const int layer = Owner()->Layer();
    const Camera* camera = FacingCamera(layer);
    if (!camera) return;
    // Made once and refilled on later draws.
    if (!mesh_) mesh_ = Make<Mesh>(Owner()->Name() + " line");
    BuildMesh(*camera, *mesh_);
    Graphics::Draw(mesh_, Matrix4(1), material ? material : DefaultEffectMaterial(), DrawSettings{.layer = layer}, 0,
                   properties_.IsEmpty() ? nullptr : &properties_);
}

void LineRenderer::DrawAll() {
    // Walks a copy, so a line that joins or leaves the list meanwhile does not upset the loop.
    for (LineRenderer* line : std::vector<LineRenderer*>(Drawn())) line->Draw();
}

void LineRenderer::OnEnable() {
    // The static makes the first line to be enabled subscribe for all of them, once per process.
    static const bool hooked = (
        FrameLoop::On(FramePhase::Presentation) += [] { DrawAll(); }, true);
    (void)hooked;
    Drawn().push_back(this);
}

void LineRenderer::OnDisable() {
    std::erase(Drawn(), this);
}

} // namespace Engine
