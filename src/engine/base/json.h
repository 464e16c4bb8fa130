#pragma once

#include "engine/base/errors.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

/// A value in a parsed JSON document, which it keeps alive. It knows its place, so reading it as what it is not throws
/// a `FormatError` that tells an author where to look. Immutable, and safe to hand between threads.
class Json {
public:
    /// Comments are allowed, and nesting is bounded. `source` names the text in errors.
    static Json Parse(std::string_view text, std::string_view source);

    bool IsNull() const;
    bool IsBool() const;
    bool IsNumber() const;
    bool IsString() const;
    bool IsArray() const;
    bool IsObject() const;

    bool AsBool() const;
    double AsDouble() const;
    const std::string& AsString() const;

    /// A whole number within the given bounds.
    std::int64_t AsInteger(std::int64_t lowest = INT64_MIN, std::int64_t highest = INT64_MAX) const;

    std::vector<Json> Elements() const;

    /// An object's members in the order of the text.
    std::vector<std::pair<std::string_view, Json>> Members() const;
    std::optional<Json> Find(std::string_view key) const;

    /// A member that must be there.
    Json operator[](std::string_view key) const;

    /// Throws a `FormatError` about this value.
    [[noreturn]] void Fail(std::string_view reason) const;

private:
    Json(std::shared_ptr<const nlohmann::ordered_json> value, std::string place);
    Json Inner(const nlohmann::ordered_json& value, std::string_view step) const;

    std::shared_ptr<const nlohmann::ordered_json> value_;
    std::string place_;
};

} // namespace Engine
