/*
 * Keeps one optional in-memory map of keys to integers or strings, filled from a JSON file by
 * `Open` and written back whole when it changes. The getters look only in the map, while the
 * setters and `DeleteKey` go through `Update`, which edits a copy, writes it and then puts it in
 * place. `OpenStore` is the gate that throws as long as no `Open` has succeeded.
 */
#include "engine/base/preferences.h"

#include "engine/base/errors.h"
#include "engine/base/file.h"
#include "engine/base/json.h"
#include "engine/base/log.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <variant>

namespace Engine::Preferences {
namespace {

using Value = std::variant<std::int32_t, std::string>;
using Values = std::map<std::string, Value, std::less<>>;

struct Store {
    std::string path;
    Values values;
};

std::optional<Store>& TheStore() {
    static std::optional<Store> store;
    return store;
}

Store& OpenStore() {
    std::optional<Store>& store = TheStore();
    if (!store) throw InvalidOperationError("The preference store is not open.");
    return *store;
}

Values Parse(std::string_view text, const std::string& path) {
    const Json document = Json::Parse(text, path);
    if (!document.IsObject()) document.Fail("an object of preferences expected");
    Values values;
    for (const auto& [key, value] : document.Members()) {
        if (value.IsString()) {
            values.emplace(key, value.AsString());
        } else {
            values.emplace(key, static_cast<std::int32_t>(value.AsInteger(INT32_MIN, INT32_MAX)));
        }
    }
    return values;
}

Values Load(const std::string& path) {
    if (!std::filesystem::exists(path)) return {};
    // The read stands outside the `try`, so a failure to read reaches the caller and is not taken
    // for damage.
    const Bytes bytes = ReadFile(path);
    try {
        return Parse(AsText(bytes), path);
    } catch (const FormatError& error) {
        Log::Error("The preferences are damaged and start anew; the old file is kept as {}.damaged. {}", path,
                   error.what());
        // Moves the damaged file out of the way before a later save writes to the same path.
        RenameFile(path, path + ".damaged");
        return {};
    }
}

void Save(const Store& store, const Values& values) {
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    // The map is sorted and `ordered_json` keeps the order of insertion, so the file lists its
    // keys in sorted order, whatever order they were set in.
    for (const auto& [key, value] : values) {
        // Each value is stored as a plain JSON number or string, and that alone tells `Parse` its
        // kind when the file is loaded again.
        std::visit([&, &key = key](const auto& held) { document[key] = held; }, value);
    }
    WriteFileAtomically(store.path, AsBytes(document.dump(1, '\t')));
}

/// Saves the changed copy first, so that a failed write leaves the store as it was.
template <class Change>
void Update(Change change) {
    Store& store = OpenStore();
    Values values = store.values;
    change(values);
    Save(store, values);
    store.values = std::move(values);
}

} // namespace

void Open(const std::string& folder) {
    std::string path = folder + "/" + std::string(kFileName);
    Values values = Load(path);
    // Assigned only after `Load` has returned, so a store opened earlier stays in use when loading
    // throws.
    TheStore() = Store{std::move(path), std::move(values)};
}

bool IsOpen() {
    return TheStore().has_value();
}

bool HasKey(std::string_view key) {
    return OpenStore().values.contains(key);
}

std::int32_t GetInt(std::string_view key, std::int32_t fallback) {
    const Values& values = OpenStore().values;
    const auto found = values.find(key);
    if (found == values.end()) return fallback;
    // A value of the other kind counts as missing and is not converted: after `SetString("volume",
    // "7")`, `GetInt("volume", 3)` returns 3.
    const auto* value = std::get_if<std::int32_t>(&found->second);
    return value ? *value : fallback;
}

std::string GetString(std::string_view key, std::string_view fallback) {
    const Values& values = OpenStore().values;
    const auto found = values.find(key);
    if (found == values.end()) return std::string(fallback);
    const auto* value = std::get_if<std::string>(&found->second);
    return value ? *value : std::string(fallback);
}

void SetInt(std::string_view key, std::int32_t value) {
    Update([&](Values& values) { values.insert_or_assign(std::string(key), value); });
}

void SetString(std::string_view key, std::string_view value) {
    Update([&](Values& values) { values.insert_or_assign(std::string(key), std::string(value)); });
}

void DeleteKey(std::string_view key) {
    // An absent key costs no write to the file. The test also guards the `erase` below, which must
    // not be given the end iterator.
    if (!HasKey(key)) return;
    Update([&](Values& values) { values.erase(values.find(key)); });
}

} // namespace Engine::Preferences
