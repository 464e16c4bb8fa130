#pragma once

#include "engine/base/object.h"

#include <memory>
#include <string>
#include <variant>

namespace Engine {

/// A value that only its maker understands, such as a script's table or function.
class OpaqueValue {
public:
    virtual ~OpaqueValue() = default;
};

/// Any value, or none: what native code carries for a script and hands back unchanged.
using Value = std::variant<std::monostate, bool, double, std::string, Ref<Object>, std::shared_ptr<OpaqueValue>>;

} // namespace Engine
