#pragma once

#include "engine/render/shader.h"

namespace Engine {

/// "Engine/UI": draws "_MainTex" × "_Color" × the vertex colours, blended by alpha, from both sides and without the
/// depth test, so that interface elements cover one another in the order of drawing. Registered on first use.
Ref<Shader> UiShader();

} // namespace Engine
