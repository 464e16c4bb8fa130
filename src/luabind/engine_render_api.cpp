/*
 * Binds what scripts draw with and the input they read, partly at once and partly on demand.
 * BindEngineRender and BindEngineInput fill the module directly, while BindEnginePreloads leaves
 * an opener that binds RenderTexture when something first needs it. The opener rebuilds its Module
 * from the Lua state, since it runs later than the call that registered it. Texture, the base of
 * RenderTexture, is bound with the cameras and so should be in place before that first need.
 */
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_object.h"
#include "engine/script/binding.h"
#include "luabind/modules.h"

// `Engine`: cameras, materials, shaders and render textures; touches and the mouse.

namespace Tarn::LuaBind {

using namespace Engine;
using Engine::Script::BindEnum;
using Engine::Script::Module;

namespace {

// Called from OpenRenderTexture and not from BindEngineRender, so the class and its format enum
// appear together on first need. Leaving out trailing arguments selects a shorter C++ call, whose
// own defaults then apply: New(256, 128) sets no depth here. A texture obtained with GetTemporary
// goes back through ReleaseTemporary.
void BindRenderTexture(const Module& engine) {
    BindEnum<RenderTextureFormat>(engine, "RenderTextureFormat");
    engine.Class<RenderTexture, Texture>("RenderTexture")
        .Function(
            "New", [](int width, int height) { return Make<RenderTexture>(width, height); },
            [](int width, int height, int depthBits) { return Make<RenderTexture>(width, height, depthBits); },
            [](int width, int height, int depthBits, RenderTextureFormat format) {
                return Make<RenderTexture>(width, height, depthBits, format);
            })
        .Property("depth", &RenderTexture::DepthBits)
        .Property("format", &RenderTexture::Format)
        .Function(
            "GetTemporary", [](int width, int height) { return RenderTexture::Temporary(width, height); },
            [](int width, int height, int depthBits) { return RenderTexture::Temporary(width, height, depthBits); })
        .Function("ReleaseTemporary", &RenderTexture::ReleaseTemporary);
}

// The registry's opener of a type that is bound when first needed: scripts reach it by name, or native code pushes
// one.
int OpenRenderTexture(lua_State* state) {
    return Engine::Script::Guarded(state, [state] {
        // Binding has to come before the lookup, since it is what puts RenderTexture into the
        // module.
        BindRenderTexture(Module(state, "Engine"));
        // Push leaves the module on the stack, getfield puts the class above it, and removing
        // index -2 drops the module from underneath. One value remains, the class, and the
        // returned 1 tells Lua to take it as the result.
        Module(state, "Engine").Push();
        lua_getfield(state, -1, "RenderTexture");
        lua_remove(state, -2);
        return 1;
    });
}

} // namespace

// Several script names differ from the C++ members behind them: orthographicSize is halfHeight,
// depth is order and cullingMask is layerMask. Search for both names when changing one. Camera
// settings are bound as plain fields, while aspect goes through a getter and cannot be assigned.
// BeforeDraw and AfterDraw are static, so a listener is not tied to one camera.
void BindEngineRender(const Module& engine) {
    engine.Class<Texture, Object>("Texture").Property("width", &Texture::Width).Property("height", &Texture::Height);
    BindEnum<CameraClear>(engine, "CameraClearFlags");
    engine.Class<Camera, SceneComponent>("Camera")
        .Field("orthographic", &Camera::orthographic)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("orthographicSize", &Camera::halfHeight)
        .Field("nearClipPlane", &Camera::nearPlane)
        .Field("farClipPlane", &Camera::farPlane)
        .Field("depth", &Camera::order)
        .Field("cullingMask", &Camera::layerMask)
        .Field("clearFlags", &Camera::clear)
        .Field("backgroundColor", &Camera::background)
        .Field("targetTexture", &Camera::target)
        .Property("aspect", &Camera::Aspect)
        .Method("WorldToScreenPoint", &Camera::WorldToScreen)
        .Method("ScreenToWorldPoint", &Camera::ScreenToWorld)
        .Method("WorldToViewportPoint", &Camera::WorldToViewport)
        .Method("ViewportToWorldPoint", &Camera::ViewportToWorld)
        .Method("ScreenToViewportPoint", &Camera::ScreenToViewport)
        .Method("ViewportToScreenPoint", &Camera::ViewportToScreen)
        .StaticEvent("BeforeDraw", &Camera::BeforeDraw())
        .StaticEvent("AfterDraw", &Camera::AfterDraw());
    // Find supplies the shader that Material.New takes.
    engine.Class<Shader, Object>("Shader").Function("Find", &Shader::Find);
    // SetColor has an overload for the main colour and one for a named colour. The color property
    // reaches the first through a lambda, and the method needs the cast to pick the second,
    // because the address of an overloaded member is ambiguous without a target type.
    engine.Class<Material, Object>("Material")
        .Function("New", [](const Ref<Shader>& shader) { return Make<Material>(shader); })
        .Property("shader", &Material::GetShader, &Material::SetShader)
        .Property("mainTexture", &Material::MainTexture, &Material::SetMainTexture)
        .Property(
            "color", [](const Material& material) { return material.GetColor(); },
            [](Material& material, Color color) { material.SetColor(color); })
        .Property("renderQueue", &Material::RenderQueue, &Material::SetRenderQueue)
        .Method("SetFloat", &Material::SetFloat)
        .Method("GetFloat", &Material::GetFloat)
        .Method("SetColor", static_cast<void (Material::*)(std::string_view, Color)>(&Material::SetColor))
        .Method("SetTexture", &Material::SetTexture)
        .Method("GetTexture", &Material::GetTexture);
}

// TouchPhase is bound ahead of Touch, whose phase field uses it. Touch is registered as a value
// type and not as a class, so it has no Object base and none of that class's methods.
void BindEngineInput(const Module& engine) {
    BindEnum<TouchPhase>(engine, "TouchPhase");
    engine.ValueType<Touch>("Touch")
        .Field("fingerId", &Touch::id)
        .Field("position", &Touch::position)
        .Field("previousPosition", &Touch::previousPosition)
        .Field("deltaPosition", &Touch::delta)
        .Field("phase", &Touch::phase);
    // The three mouse functions ask different questions: GetMouseButton whether a button is held,
    // the Down form whether it was pressed, and the Up form whether it was released.
    engine.Library("Input")
        .StaticProperty("touchCount", &Input::TouchCount)
        .StaticProperty("mousePosition", &Input::MousePosition)
        .Function("GetTouch", &Input::TouchAt)
        .Function("GetMouseButton", &Input::IsButtonHeld)
        .Function("GetMouseButtonDown", &Input::WasButtonPressed)
        .Function("GetMouseButtonUp", &Input::WasButtonReleased);
}

// Ties the script name, the C++ type and the opener together, so a lookup by name and a push from
// native code both lead to OpenRenderTexture.
void BindEnginePreloads(const Module& engine) {
    // Of the engine types that are bound on first need, our engine has render textures.
    engine.Preload("RenderTexture", typeid(RenderTexture), OpenRenderTexture);
}

} // namespace Tarn::LuaBind
