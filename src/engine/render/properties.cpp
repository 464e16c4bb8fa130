/*
 * Keeps shader values as a flat list of number and value pairs, searched from the front. The
 * overloads that take a name turn it into a number through `Shader::PropertyNumber` and hand on to
 * those that take a number.
 */
#include "engine/render/properties.h"

#include "engine/render/graphics_buffer.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

#include <algorithm>

namespace Engine {

void PropertySheet::Set(int id, PropertyValue value) {
    const auto found =
        std::find_if(entries_.begin(), entries_.end(), [id](const auto& entry) { return entry.first == id; });
    // Overwriting in place keeps a number in the list at most once, so the first match in `Find`
    // is the only one.
    if (found != entries_.end()) {
        found->second = std::move(value);
    } else {
        entries_.emplace_back(id, std::move(value));
    }
}

void PropertySheet::Set(std::string_view name, PropertyValue value) {
    Set(Shader::PropertyNumber(name), std::move(value));
}

const PropertyValue* PropertySheet::Find(int id) const {
    const auto found =
        std::find_if(entries_.begin(), entries_.end(), [id](const auto& entry) { return entry.first == id; });
    return found == entries_.end() ? nullptr : &found->second;
}

const PropertyValue* PropertySheet::Find(std::string_view name) const {
    return Find(Shader::PropertyNumber(name));
}

Color PropertySheet::GetColor(std::string_view name) const {
    // A name that is missing or holds another kind of value, such as a float, reads as opaque
    // white.
    const Vector4 value = Get<Vector4>(name, {1, 1, 1, 1});
    return {value.x, value.y, value.z, value.w};
}

} // namespace Engine
