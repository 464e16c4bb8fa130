#pragma once

#include "engine/render/shader.h"

#include <vector>

namespace Engine {

/// The vertex stage of the built-in shaders, for any shader that draws textured, tinted quads: it places the vertices
/// by the object's matrix and the camera's, and hands the fragment stage `uv` (vec2, the first texture coordinates)
/// and `tint` (vec4, the vertex colour).
extern const char* const kTexturedVertex;

/// The fragment stage of "Engine/Unlit" and "Engine/UI", to go with `kTexturedVertex`: "_MainTex" × "_Color" × `tint`.
extern const char* const kUnlitFragment;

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
