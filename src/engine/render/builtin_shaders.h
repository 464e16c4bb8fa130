#pragma once

#include "engine/render/shader.h"

#include <vector>

namespace Engine {

struct BuiltinShader {
    const char* name;
    std::vector<ShaderPass> passes;
    int renderQueue;
    PropertySheet defaults;
};

/// The shaders that every device has: "Engine/Copy", which copies "_MainTex"; "Engine/Unlit", which draws
/// "_MainTex" × "_Color" × the vertex colours, blended by alpha, from both sides; and "Engine/UI", the same without
/// depth, for interface elements.
std::vector<BuiltinShader> BuiltinShaders();

} // namespace Engine
