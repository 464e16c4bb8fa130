#pragma once

#include "engine/base/list.h"
#include "engine/base/value.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

/// Small stateless helpers that scripts call on scene objects, rectangles, materials, colours, texts and files.
/// Main thread only.
class Utility {
public:
    Utility() = default;

    static constexpr std::int32_t UI_LAYER = 1 << Engine::kUiLayer;
    static constexpr std::int32_t UI_SCENE = 1 << Engine::kUiSceneLayer;
    static constexpr std::int32_t EVERYTHING_LAYER = -1;

    /// The first transform of that name, depth first: the parent itself, then each child's whole subtree in order,
    /// inactive ones included. Null for a null parent, an empty name or no match.
    static Engine::Ref<Engine::Transform> GetTransformInChildren(const Engine::Ref<Engine::Transform>& parent,
                                                                 const std::string& childName);

    /// Makes the renderer's own materials its current ones followed by these; gives the renderer.
    static Engine::Ref<Engine::SkinnedMeshRenderer> AddMaterialsToEnd(
        const Engine::Ref<Engine::SkinnedMeshRenderer>& renderer,
        const std::vector<Engine::Ref<Engine::Material>>& materials);
    /// Drops the last `removeLength` of the renderer's own materials, unless that is all of them or more; gives the
    /// renderer. A negative length is an `ArgumentError`.
    static Engine::Ref<Engine::SkinnedMeshRenderer> RemoveMaterialsInEnd(
        const Engine::Ref<Engine::SkinnedMeshRenderer>& renderer, int removeLength);
    /// Takes the last place of the material out of the renderer's shared materials; nothing when it is not there.
    static void RemoveMaterial(const Engine::Ref<Engine::SceneRenderer>& renderer,
                               const Engine::Ref<Engine::Material>& material);
    static void RemoveMaterials(const Engine::Ref<Engine::SceneRenderer>& renderer,
                                const std::vector<Engine::Ref<Engine::Material>>& materials);
    /// The first of the renderer's own materials whose name holds `name`, or null.
    static Engine::Ref<Engine::Material> GetMaterialByName(const Engine::Ref<Engine::SceneRenderer>& renderer,
                                                           const std::string& name);

    /// The four corners in world space, from the lower left clockwise; null for a null rectangle.
    static Engine::List<Engine::Vector3> GetWorldCorners(const Engine::Ref<Engine::RectTransform>& rect);

    static constexpr std::int32_t GetAllLayerExcludeUI() { return EVERYTHING_LAYER & ~UI_LAYER & ~UI_SCENE; }

    static bool IsKelmoNull(const Engine::Ref<Engine::SceneObject>& object) { return !object; }
    static bool IsTransformNull(const Engine::Ref<Engine::Transform>& transform) { return !transform; }
    static bool IsObjectNull(const Engine::Ref<Engine::Object>& object) { return !object; }

    template <class Enum>
        requires std::is_enum_v<Enum>
    static std::int64_t EnumToNum(Enum value) { return static_cast<std::int64_t>(value); }

    /// The text form of a value; the empty text for none.
    static std::string Object2String(const Engine::Value& value);

    /// Appends the real seconds since start-up to the material's name; gives the appended text.
    static std::string SetMaterialUniqueName(const Engine::Ref<Engine::Material>& material);

    /// Whether the pattern matches somewhere in the input. A pattern that does not compile is an `ArgumentError`.
    static bool Regex_IsMatch(const std::string& input, const std::string& pattern);

    /// The text of a file under the persistent data directory, empty when there is none. A name that leaves the
    /// directory is an `ArgumentError`.
    static std::string FileReadAllText(const std::string& fileName);
    /// Writes the whole text of a file under the persistent data directory; refuses names as `FileReadAllText`.
    static void FileWriteAllText(const std::string& fileName, const std::string& content);

    /// Reads RRGGBB or RRGGBBAA; alpha is 255 for six digits. Shorter texts, seven digits or a pair that is no
    /// hexadecimal number are a `FormatError`.
    static void ColorHx16ToRGBA(const std::string& colorHx16toRGB, int& r, int& g, int& b, int& a);
    /// Two lowercase hexadecimal digits for each component, 0 to 255, in the order r, g, b, a.
    static std::string RGBAToColorHx16(int r, int g, int b, int a);
};
