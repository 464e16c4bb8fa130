#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// The persistent store of integer and text values by key, one file in the persistent data directory. Every change is
/// saved at once by replacing the file whole, so a write killed at any point leaves the old file or the new one. A key
/// holds one value of one kind; setting it anew replaces both. Main thread only.
namespace Engine::Preferences {

/// The name of the store's file in its folder.
inline constexpr std::string_view kFileName = "preferences.json";

/// Loads the store of a folder, which must exist, and uses it from now on. A damaged file is logged, kept beside
/// under the name with ".damaged" added, and the store starts empty. Throws `IoError` when the file cannot be read.
void Open(const std::string& folder);
bool IsOpen();

/// The operations below throw `InvalidOperationError` before `Open`, and a change throws `IoError` when the file
/// cannot be written, in which case the store keeps its earlier value.
bool HasKey(std::string_view key);
std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0);
std::string GetString(std::string_view key, std::string_view fallback = {});
void SetInt(std::string_view key, std::int32_t value);
void SetString(std::string_view key, std::string_view value);
void DeleteKey(std::string_view key);

} // namespace Engine::Preferences
