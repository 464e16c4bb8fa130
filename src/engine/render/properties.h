#pragma once

#include "engine/base/math.h"
#include "engine/base/object.h"

#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Engine {

class GraphicsBuffer;
class Texture;

/// A value that a shader property can hold. Colours are kept as vectors.
using PropertyValue = std::variant<float, Vector4, Ref<Texture>, Ref<GraphicsBuffer>, std::vector<Vector4>>;

/// Named shader values, by property number (`Shader::PropertyNumber`) or by name. Main thread only.
class PropertySheet {
public:
    void SetFloat(std::string_view name, float value) { Set(name, value); }
    void SetInt(std::string_view name, int value) { Set(name, static_cast<float>(value)); }
    void SetVector(std::string_view name, Vector4 value) { Set(name, value); }
    void SetColor(std::string_view name, Color value) { Set(name, value.ToVector()); }
    void SetTexture(std::string_view name, Ref<Texture> texture) { Set(name, std::move(texture)); }
    void SetBuffer(std::string_view name, Ref<GraphicsBuffer> buffer) { Set(name, std::move(buffer)); }
    void SetVectorArray(std::string_view name, std::vector<Vector4> values) { Set(name, std::move(values)); }

    void Set(int id, PropertyValue value);
    void Set(std::string_view name, PropertyValue value);

    /// The value, or null when the sheet has none under that name.
    const PropertyValue* Find(int id) const;
    const PropertyValue* Find(std::string_view name) const;
    bool Has(std::string_view name) const { return Find(name) != nullptr; }

    /// The value as a `T`; `fallback` when there is none of that kind.
    template <class T>
    T Get(std::string_view name, T fallback = {}) const {
        const PropertyValue* value = Find(name);
        const T* held = value ? std::get_if<T>(value) : nullptr;
        return held ? *held : fallback;
    }

    float GetFloat(std::string_view name) const { return Get<float>(name); }
    Vector4 GetVector(std::string_view name) const { return Get<Vector4>(name); }
    Color GetColor(std::string_view name) const;
    Ref<Texture> GetTexture(std::string_view name) const { return Get<Ref<Texture>>(name); }

    void Clear() { entries_.clear(); }
    bool IsEmpty() const { return entries_.empty(); }
    const std::vector<std::pair<int, PropertyValue>>& Entries() const { return entries_; }

private:
    std::vector<std::pair<int, PropertyValue>> entries_;
};

/// Values that one draw lays over its material's, so that many objects can share one material.
class PropertyBlock : public PropertySheet {};

} // namespace Engine
