#pragma once

#include "core/setting.h"
#include "engine/base/names.h"
#include "engine/base/text.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace Tarn {

/// Reads a settings file by virtual path: its bytes, or nothing when neither package holds the file.
using SettingFileReader = std::function<std::optional<Engine::Bytes>(std::string_view virtualPath)>;

/// The registry of the framework's settings records: the virtual path of each settings type, and its one record, loaded
/// on first request and kept for the whole run. `TarnSetting` ("TarnSetting/TarnSetting") and `VFileSetting`
/// ("TarnSetting/VFileSetting", not packed) are registered from the start. Main thread only.
class SettingManager {
public:
    /// Records the virtual path of `T`, a settings type with a default constructor, a constructor from its stored
    /// record and its stored class name in `kClassName`. `buildWith` false keeps its file out of the package.
    /// Registering a type again is an `Engine::ArgumentError`, and the first path stays.
    template <class T>
    static void Register(const std::string& filePath, bool buildWith) {
        Add(typeid(T), filePath, buildWith, &Load<T>);
    }

    /// The one record of `T`: the cached one, or the one loaded and initialised now. A missing file gives a default
    /// record; a file that does not hold a `T` is an `Engine::FormatError`, and nothing is cached, so a later call
    /// tries again. An unregistered type is a `TarnException`.
    template <class T>
    static T& Get() {
        return static_cast<T&>(Find(typeid(T)));
    }

    /// Marks a record as changed, once. An unregistered type is a `TarnException`.
    static void SetDirty(ISetting& setting);

    /// The virtual path of a registered type.
    template <class T>
    static const std::string& FilePath() {
        return PathOf(typeid(T));
    }

    /// Whether the file of a registered type goes into the package.
    template <class T>
    static bool IsBuiltWith() {
        return BuiltWith(typeid(T));
    }

    /// The records marked as changed, in the order of marking.
    static const std::vector<ISetting*>& DirtySettings();

    /// Where the files come from: the virtual file system unless another reader is set.
    static void SetFileReader(SettingFileReader reader);

private:
    using Loader = std::unique_ptr<ISetting> (*)(const std::optional<Engine::Bytes>& file, const std::string& path);

    template <class T>
    static std::unique_ptr<ISetting> Load(const std::optional<Engine::Bytes>& file, const std::string& path) {
        if (!file) return std::make_unique<T>();
        const Engine::Nrbf::Node root = Engine::Nrbf::Read(*file, path);
        return std::make_unique<T>(root.Expect(T::kClassName));
    }

    static void Add(const std::type_info& type, const std::string& filePath, bool buildWith, Loader load);
    static ISetting& Find(const std::type_info& type);
    static const std::string& PathOf(const std::type_info& type);
    static bool BuiltWith(const std::type_info& type);
};

} // namespace Tarn
