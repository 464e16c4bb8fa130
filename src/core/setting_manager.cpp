#include "core/setting_manager.h"

#include "core/filesystem/vfile_system.h"
#include "core/tarn_exception.h"
#include "core/tarn_setting.h"
#include "core/vfile_setting.h"

#include <set>
#include <typeindex>
#include <unordered_map>
#include <utility>

namespace Tarn {
namespace {

struct Entry {
    std::string path;
    bool buildWith = true;
    std::unique_ptr<ISetting> (*load)(const std::optional<Engine::Bytes>&, const std::string&) = nullptr;
    std::unique_ptr<ISetting> setting;
};

// A file that neither package holds is no error: its record is the default one.
std::optional<Engine::Bytes> ReadThroughFileSystem(std::string_view virtualPath) {
    if (!Core::FileSystem::VFileSystem::ExistsFile(virtualPath)) return std::nullopt;
    return Core::FileSystem::VFileSystem::ReadAllBytes(virtualPath);
}

struct Registry {
    bool started = false;
    // Hashed, not ordered: on 32-bit ARM the order of type_info::before is not consistent between a type of an
    // anonymous namespace and a named one, so an ordered map loses entries there. Nothing walks this table.
    std::unordered_map<std::type_index, Entry> entries;
    std::vector<ISetting*> dirty;
    std::set<const ISetting*> dirtySet;
    SettingFileReader read = &ReadThroughFileSystem;
};

Registry& TheRegistry() {
    // The records live as long as the process: handlers and callers keep their addresses.
    static Registry& registry = *new Registry;
    return registry;
}

/// The registry, with the framework's own types registered on its first use.
Registry& Registered() {
    Registry& registry = TheRegistry();
    if (!std::exchange(registry.started, true)) {
        SettingManager::Register<TarnSetting>("TarnSetting/TarnSetting", true);
        SettingManager::Register<VFileSetting>("TarnSetting/VFileSetting", false);
    }
    return registry;
}

Entry& EntryOf(const std::type_info& type) {
    Registry& registry = Registered();
    const auto found = registry.entries.find(type);
    if (found == registry.entries.end()) {
        throw TarnException("Setting '{}' hasn't been registered.", Engine::SimpleTypeName(type));
    }
    return found->second;
}

} // namespace

void SettingManager::Add(const std::type_info& type, const std::string& filePath, bool buildWith, Loader load) {
    Registry& registry = Registered();
    if (registry.entries.contains(type)) {
        throw Engine::ArgumentError("Setting '{}' is already registered.", Engine::SimpleTypeName(type));
    }
    registry.entries.emplace(type, Entry{filePath, buildWith, load, nullptr});
}

ISetting& SettingManager::Find(const std::type_info& type) {
    Entry& entry = EntryOf(type);
    if (entry.setting) return *entry.setting;
    const SettingFileReader& read = TheRegistry().read;
    std::unique_ptr<ISetting> setting = entry.load(read(entry.path), entry.path);
    setting->Initialize();
    entry.setting = std::move(setting);
    return *entry.setting;
}

void SettingManager::SetDirty(ISetting& setting) {
    EntryOf(typeid(setting));
    Registry& registry = TheRegistry();
    if (registry.dirtySet.insert(&setting).second) registry.dirty.push_back(&setting);
}

const std::string& SettingManager::PathOf(const std::type_info& type) {
    return EntryOf(type).path;
}

bool SettingManager::BuiltWith(const std::type_info& type) {
    return EntryOf(type).buildWith;
}

const std::vector<ISetting*>& SettingManager::DirtySettings() {
    return Registered().dirty;
}

void SettingManager::SetFileReader(SettingFileReader reader) {
    Registered().read = std::move(reader);
}

} // namespace Tarn
