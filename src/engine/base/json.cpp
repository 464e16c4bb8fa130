#include "engine/base/json.h"

#include <nlohmann/json.hpp>

namespace Engine {
namespace {

using Document = nlohmann::ordered_json;

constexpr int kDeepestNesting = 128;

} // namespace

Json::Json(std::shared_ptr<const Document> value, std::string place)
    : value_(std::move(value)), place_(std::move(place)) {}

Json Json::Parse(std::string_view text, std::string_view source) {
    const auto boundDepth = [source](int depth, Document::parse_event_t, Document&) {
        if (depth > kDeepestNesting) throw FormatError("{}: nested too deeply", source);
        return true;
    };
    try {
        return {std::make_shared<const Document>(Document::parse(text, boundDepth, true, true)), std::string(source)};
    } catch (const Document::exception& error) {
        throw FormatError("{}: {}", source, error.what());
    }
}

bool Json::IsNull() const {
    return value_->is_null();
}
bool Json::IsBool() const {
    return value_->is_boolean();
}
bool Json::IsNumber() const {
    return value_->is_number();
}
bool Json::IsString() const {
    return value_->is_string();
}
bool Json::IsArray() const {
    return value_->is_array();
}
bool Json::IsObject() const {
    return value_->is_object();
}

bool Json::AsBool() const {
    if (!IsBool()) Fail("true or false expected");
    return value_->get<bool>();
}

double Json::AsDouble() const {
    if (!IsNumber()) Fail("a number expected");
    return value_->get<double>();
}

const std::string& Json::AsString() const {
    if (!IsString()) Fail("a text expected");
    return value_->get_ref<const std::string&>();
}

std::int64_t Json::AsInteger(std::int64_t lowest, std::int64_t highest) const {
    if (!value_->is_number_integer()) Fail("a whole number expected");
    const auto number = value_->get<std::int64_t>();
    const bool wrapped = value_->is_number_unsigned() && number < 0;
    if (wrapped || number < lowest || number > highest) {
        Fail(fmt::format("a number from {} to {} expected", lowest, highest));
    }
    return number;
}

std::vector<Json> Json::Elements() const {
    if (!IsArray()) Fail("a list expected");
    std::vector<Json> elements;
    for (const Document& element : *value_) elements.push_back(Inner(element, std::to_string(elements.size())));
    return elements;
}

std::vector<std::pair<std::string_view, Json>> Json::Members() const {
    if (!IsObject()) Fail("an object expected");
    std::vector<std::pair<std::string_view, Json>> members;
    for (const auto& [key, value] : value_->get_ref<const Document::object_t&>()) {
        members.emplace_back(key, Inner(value, key));
    }
    return members;
}

std::optional<Json> Json::Find(std::string_view key) const {
    if (!IsObject()) Fail("an object expected");
    const auto found = value_->find(std::string(key));
    if (found == value_->end()) return std::nullopt;
    return Inner(*found, key);
}

Json Json::operator[](std::string_view key) const {
    std::optional<Json> member = Find(key);
    if (!member) Fail(fmt::format("\"{}\" is missing", key));
    return *std::move(member);
}

void Json::Fail(std::string_view reason) const {
    throw FormatError("{}: {}", place_, reason);
}

Json Json::Inner(const Document& value, std::string_view step) const {
    return {std::shared_ptr<const Document>(value_, &value), fmt::format("{}/{}", place_, step)};
}

} // namespace Engine
