#include "battle/presentation/guide_mask.h"

#include "battle/battle_op_util.h"
#include "battle/ui_camera.h"
#include "engine/animation/tweens.h"
#include "engine/render/shader.h"
#include "engine/scene/time.h"
#include "engine/ui/event_system.h"
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

namespace pell::ruk {
namespace {

using Engine::Ref;
using Engine::Vector2;
using Engine::Vector3;
using Engine::Vector4;

constexpr std::string_view kCenterProperty = "_Center";
constexpr std::string_view kRadiusProperty = "_Silder";

constexpr std::string_view kShaderName = "UI/GuideMask";

// The interface's textured quad, with the hole cut out: the vertices of the mask lie in its own rectangle, whose
// middle is the middle of the canvas, so they are measured in the units of "_Center" and "_Silder".
constexpr const char* kMaskVertex = R"(#version 310 es
in vec3 tarn_Position;
in vec4 tarn_Color;
in vec2 tarn_TexCoord0;
in mat4 tarn_ObjectToWorld;
uniform mat4 tarn_MatrixVP;
out vec2 uv;
out vec4 tint;
out vec2 local;
void main() {
    uv = tarn_TexCoord0;
    tint = tarn_Color;
    local = tarn_Position.xy;
    gl_Position = tarn_MatrixVP * tarn_ObjectToWorld * vec4(tarn_Position, 1.0);
}
)";

constexpr const char* kMaskFragment = R"(#version 310 es
precision mediump float;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _Center;
uniform float _Silder;
in vec2 uv;
in vec4 tint;
in vec2 local;
out vec4 color;
void main() {
    color = texture(_MainTex, uv) * _Color * tint;
    // A soft edge of two canvas units.
    color.a *= smoothstep(_Silder - 2.0, _Silder, distance(local, _Center.xy));
}
)";

/// The shader of the mask's own material, registered when a mask first needs it.
Ref<Engine::Shader> MaskShader() {
    if (Ref<Engine::Shader> shader = Engine::Shader::Find(kShaderName)) return shader;
    const Engine::RenderState state{Engine::BlendMode::AlphaBlend, false, false, Engine::CullMode::Off};
    Engine::PropertySheet defaults;
    defaults.SetColor("_Color", {});
    return Engine::Shader::Register(std::string(kShaderName), {{kMaskVertex, kMaskFragment, state}},
                                    Engine::kTransparentQueue, std::move(defaults));
}

/// Equal but for the float's own rounding, scaled to the size of the numbers.
bool Approximately(float a, float b) {
    constexpr float kEpsilon = 1.17549435e-38F;
    return std::abs(b - a) < std::max(1e-6F * std::max(std::abs(a), std::abs(b)), kEpsilon * 8);
}

} // namespace

void GuideMask::Describe(Engine::Description<GuideMask> mask) {
    mask.Base<Engine::SceneComponent>()
        .Field("target", &GuideMask::target)
        .Field("descTrans", &GuideMask::descTrans)
        .Field("material", &GuideMask::material)
        .Field("diameter", &GuideMask::diameter)
        .Field("current", &GuideMask::current)
        .Field("_offset", &GuideMask::_offset);
}

void GuideMask::OnWake() {
    // The hole is drawn in the units of the mask's own canvas, so it is measured there. Another canvas that happens
    // to be named "Canvas" may be scaled and shown otherwise: on it, the hole would miss its target.
    canvas = Owner()->GetComponentInParent<Engine::Canvas>();
    if (!canvas) {
        if (const Ref<Engine::SceneObject> named = Engine::SceneObject::Find("Canvas"))
            canvas = named->GetComponent<Engine::Canvas>();
    }
    const Ref<Engine::UiImage> image = GetComponent<Engine::UiImage>();
    if (material || !image) return;
    // A material of its own, since the hole is set on it: the mask's shader in place of the interface's, or a copy
    // of the one the image was given, which other elements may share.
    const Ref<Engine::Material> given = image->GetMaterial();
    material = given == Engine::Graphic::DefaultMaterial() ? Engine::Make<Engine::Material>(MaskShader())
                                                           : Engine::Make<Engine::Material>(*given);
    image->SetMaterial(material);
}

Vector2 GuideMask::WordToCanvasPos(const Engine::Canvas& canvas, Vector3 world) {
    const Engine::Camera* camera = ruk::Detail::UiCamera();
    const Vector2 screen = Engine::WorldToScreenPoint(camera, world);
    Vector2 local{};
    Engine::ScreenPointToLocalPointInRectangle(*Engine::RectOf(*canvas.Owner()), screen, camera, local);
    return local;
}

void GuideMask::SetTarget(const Ref<Engine::UiImage>& maskTarget, Engine::Action callback) {
    target = maskTarget;
    const Ref<EventPermeate> permeate = GetComponent<EventPermeate>();
    if (!maskTarget) {
        if (permeate) permeate->target = nullptr;
        return;
    }
    if (permeate) permeate->target = maskTarget->Owner();

    corners = (*maskTarget->GetRectTransform()).GetWorldCorners();
    const Vector2 first = WordToCanvasPos(*canvas, corners[0]);
    const Vector2 opposite = WordToCanvasPos(*canvas, corners[2]);
    diameter = glm::length(opposite - first) / 2;
    const Vector2 center =
        utils::BattleOpUtil::UIConvertToOtherLocalPosition(maskTarget->GetTransform(), GetTransform());
    SetMaskCenterSilder({center.x, center.y, 0, 0}, diameter, std::move(callback));
}

void GuideMask::SetMaskCenterSilder(Vector4 center, float newDiameter, Engine::Action callback) {
    (*material).SetVector(kCenterProperty, center);
    corners = (*Engine::RectOf(*canvas->Owner())).GetWorldCorners();
    for (const Vector3& corner : corners) {
        const Vector2 p = WordToCanvasPos(*canvas, corner);
        current = std::max(current, glm::length(Vector3{p.x, p.y, 0} - Vector3{center.x, center.y, center.z}));
    }
    material->SetFloat(kRadiusProperty, current);
    diameter = newDiameter;
    PlaceDescription(center);

    yVelocity = 0;
    StopAllRoutines();
    StartRoutine(CloseIn(std::move(callback)));
}

void GuideMask::PlaceDescription(Vector4 center) {
    // Beside the hole, on the side towards the middle of the screen; above it on the vertical middle line.
    if (center.x < 0) {
        (*descTrans).SetPivot({0, 0.5F});
        _offset.x += diameter;
    } else if (Approximately(center.x, 0)) {
        (*descTrans).SetPivot({0.5F, 0});
        _offset.y += diameter;
    } else {
        (*descTrans).SetPivot({1, 0.5F});
        _offset.x = -_offset.x - diameter;
    }
    descTrans->SetAnchoredPosition(Vector2{center.x, center.y} + _offset);
}

Engine::Routine GuideMask::CloseIn(Engine::Action callback) {
    float next = Engine::SmoothDamp(current, diameter, yVelocity, kSmoothTime, Engine::Time::DeltaTime());
    while (!Approximately(next, current)) {
        if (current - diameter < kCallbackDistance && callback) std::exchange(callback, nullptr)();
        current = next;
        (*material).SetFloat(kRadiusProperty, current);
        next = Engine::SmoothDamp(current, diameter, yVelocity, kSmoothTime, Engine::Time::DeltaTime());
        co_await Engine::NextFrame{};
    }
}

void EventPermeate::Describe(Engine::Description<EventPermeate> permeate) {
    permeate.Base<Engine::SceneComponent>()
        .Field("target", &EventPermeate::target)
        .Field("guideMask", &EventPermeate::guideMask);
}

void EventPermeate::OnPointerDown(Engine::PointerEventData& eventData) {
    Pass(eventData, Engine::EventKind::PointerDown);
}

void EventPermeate::OnPointerUp(Engine::PointerEventData& eventData) {
    if (guideMask && guideMask->onPointerUp) guideMask->onPointerUp();
    Pass(eventData, Engine::EventKind::PointerUp);
}

void EventPermeate::OnPointerClick(Engine::PointerEventData& eventData) {
    Pass(eventData, Engine::EventKind::Submit, Engine::EventKind::PointerClick);
}

template <class... Kinds>
void EventPermeate::Pass(Engine::PointerEventData& eventData, Kinds... kinds) const {
    Engine::EventSystem* events = Engine::EventSystem::Current();
    if (!target || !events) return;
    std::vector<Engine::RaycastResult> hits;
    events->RaycastAll(eventData, hits);
    const bool over = std::any_of(hits.begin(), hits.end(),
                                  [&](const Engine::RaycastResult& hit) { return hit.gameObject == target; });
    if (!over) return;
    // Hold the target: a handler may change where the mask lets events through.
    const Ref<Engine::SceneObject> receiver = target;
    (Engine::ExecuteEvents::Execute(receiver, eventData, kinds), ...);
}

void FingerGuide::Describe(Engine::Description<FingerGuide> guide) {
    guide.Base<Engine::SceneComponent>().Field("target", &FingerGuide::target);
}

void FingerGuide::OnStart() {
    const Vector3 at = (*target).Position();
    const Vector3 start = at + Vector3{2, 0.5F, 0};
    const Vector3 end = at + Vector3{8, -0.5F, 0};
    GetTransform()->SetPosition(start);
    Engine::Tweens::Path(GetTransform(), {at, end}, kLoopSeconds)->SetLoops(Engine::Tween::kEndless);
}

void FingerGuide::ResumeGame() {
    utils::BattleOpUtil::ResumeGame();
}

} // namespace pell::ruk
