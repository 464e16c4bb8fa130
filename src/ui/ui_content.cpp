#include "ui/ui_content.h"

#include "engine/render/builtin_shaders.h"
#include "engine/render/shader.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui_types.h"
#include "ui/auto_size_layout.h"
#include "ui/drag_drop_image.h"
#include "ui/emoji_text.h"
#include "ui/oskal_root.h"
#include "ui/tarn_animator.h"
#include "ui/tarn_recycle_scroll_list.h"
#include "ui/tarn_ui_scene_image.h"
#include "ui/tarn_ui_toggle.h"
#include "ui/ui_block_panel.h"
#include "ui/ui_blur_layer.h"
#include "ui/ui_event_trigger.h"
#include "ui/ui_facade.h"
#include "ui/ui_multi_scroller.h"
#include "ui/ui_play_effect.h"
#include "ui/ui_ray_caster.h"
#include "ui/ui_scroller.h"
#include "ui/ui_toggle_transition.h"
#include "ui/window_parts.h"

namespace Tarn::Framework::UI {
namespace {

using namespace Engine;

// Pass 0 reduces: four samples a spread apart around each target pixel, averaged.
constexpr const char* kReduceFragment = R"(#version 310 es
precision mediump float;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _DownSampleValue;
in vec2 uv;
in vec4 tint;
out vec4 color;
void main() {
    vec2 step = _MainTex_TexelSize.xy * _DownSampleValue;
    color = 0.25 * (texture(_MainTex, uv + vec2(step.x, step.y)) + texture(_MainTex, uv + vec2(-step.x, step.y)) +
                    texture(_MainTex, uv + vec2(step.x, -step.y)) + texture(_MainTex, uv + vec2(-step.x, -step.y)));
}
)";

// Passes 1 and 2 blur along one axis with seven Gaussian weights, their taps `_DownSampleValue` texels apart.
constexpr const char* kBlurFragment = R"(#version 310 es
precision mediump float;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _DownSampleValue;
in vec2 uv;
in vec4 tint;
out vec4 color;
const float weights[4] = float[4](0.324, 0.232, 0.0855, 0.0205);
void main() {
    vec2 step = AXIS * _MainTex_TexelSize.xy * _DownSampleValue;
    vec4 sum = texture(_MainTex, uv) * weights[0];
    for (int i = 1; i < 4; ++i) {
        sum += (texture(_MainTex, uv + step * float(i)) + texture(_MainTex, uv - step * float(i))) * weights[i];
    }
    color = sum;
}
)";

// An emoji text: characters take the font's coverage from "_MainTex" at the first texture coordinates; emoji squares,
// the quads whose second coordinates are set, show "_EmojiTex" there in its own colours.
constexpr const char* kEmojiVertex = R"(#version 310 es
in vec3 tarn_Position;
in vec4 tarn_Color;
in vec2 tarn_TexCoord0;
in vec4 tarn_TexCoord1;
in mat4 tarn_ObjectToWorld;
uniform mat4 tarn_MatrixVP;
out vec2 uv;
out vec2 emojiUv;
out vec4 tint;
void main() {
    uv = tarn_TexCoord0;
    emojiUv = tarn_TexCoord1.xy;
    tint = tarn_Color;
    gl_Position = tarn_MatrixVP * tarn_ObjectToWorld * vec4(tarn_Position, 1.0);
}
)";

constexpr const char* kEmojiFragment = R"(#version 310 es
precision mediump float;
uniform sampler2D _MainTex;
uniform sampler2D _EmojiTex;
uniform vec4 _Color;
in vec2 uv;
in vec2 emojiUv;
in vec4 tint;
out vec4 color;
void main() {
    if (emojiUv.x > 0.0 || emojiUv.y > 0.0) {
        color = texture(_EmojiTex, emojiUv) * vec4(1.0, 1.0, 1.0, tint.a * _Color.a);
    } else {
        color = texture(_MainTex, uv) * _Color * tint;
    }
}
)";

std::string WithAxis(const char* source, const char* axis) {
    std::string text = source;
    const std::string::size_type line = text.find('\n') + 1;
    text.insert(line, std::string("#define AXIS ") + axis + "\n");
    return text;
}

void RegisterShaders() {
    // Every pass of the blur copies through a quad that covers its target, so the matrices are the identity.
    const RenderState copy{BlendMode::Opaque, false, false, CullMode::Off};
    Shader::Register("UI/UIBlurLayer", {{kTexturedVertex, kReduceFragment, copy},
                                        {kTexturedVertex, WithAxis(kBlurFragment, "vec2(0.0, 1.0)"), copy},
                                        {kTexturedVertex, WithAxis(kBlurFragment, "vec2(1.0, 0.0)"), copy}});
    PropertySheet white;
    white.SetColor("_Color", {});
    // Textures with their own transparency on interface elements, such as a camera's picture in a scene image.
    const RenderState ui{BlendMode::AlphaBlend, false, false, CullMode::Off};
    Shader::Register("UI/Unlit/Transparent", {{kTexturedVertex, kUnlitFragment, ui}}, kTransparentQueue, white);
    Shader::Register("UI/EmojiText", {{kEmojiVertex, kEmojiFragment, ui}}, kTransparentQueue, white);
}

} // namespace

void RegisterUiContent() {
    RegisterUiTypes();
    RegisterTypes<OskalRoot, UIFacade, TarnAnimBehaviour, UIBlockPanel, UIEventTrigger, UIBlurLayer,
                  TarnRecycleScrollList, TarnScrollerCellView, UIScroller, UIScrollCellAlphaChange, UISeparateLineSort,
                  UIMultiScroller, UIMultiScrollIndex, EmojiText, TarnUISceneImage, TarnUIToggle, UIToggleTransition,
                  UIPlayEffect, UIRayCaster, DragImage, DropImage, CopySize, Custom_ContentSizeFilter,
                  UI_CalculateBoundingBox, UI_AutoCalculateBoundingBox, UI_AutoCalculateBoundingBoxByChild,
                  SafeAreaPanel, UIEffectAutoModifyScale, NestPrefab, UIObjectList, UISpriteList, UICodeGenerator>();
    RegisterShaders();
}

} // namespace Tarn::Framework::UI
