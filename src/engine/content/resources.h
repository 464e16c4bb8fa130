#pragma once

#include "engine/content/bundle.h"

namespace Engine {

/// The resources folder that is built into the application: assets reached by their path without extension, such as
/// "Settings/GlobalSetting", loaded at once or asynchronously, and kept until nothing uses them. The host opens it
/// before the first frame; without it every load finds nothing. Main thread only.
class Resources {
public:
    /// The file of the installation package that holds the folder, made by the pack tool from the content folder's
    /// "Resources/".
    static constexpr std::string_view kPackageFile = "Resources.bundle";

    /// Opens the folder, packed as a bundle, from a file or "PACKAGE!ENTRY" at that byte offset. Throws `IoError` or
    /// `FormatError` when it cannot be read; the folder opened before stays then.
    static void Open(const std::string& readPath, std::int64_t offset = 0);

    static bool IsOpen();

    /// The first asset at that path whose object is a `type` (any, when null), or nothing.
    static Ref<Object> Load(std::string_view path, const Type* type = nullptr);
    template <class T>
    static Ref<T> Load(std::string_view path) {
        return Load(path, &TypeOf<T>()).template As<T>();
    }

    /// Every asset whose path lies below the folder `path` ("" for all), whose object is a `type`.
    static std::vector<Ref<Object>> LoadAll(std::string_view path, const Type* type = nullptr);

    static Ref<AssetRequest> LoadAsync(std::string_view path, const Type* type = nullptr, int priority = 0);

    /// Destroys the loaded assets that nothing uses any more, here and in the bundles. Returns an operation that is
    /// done at the next frame's loading step, as the work is done at once.
    static Ref<LoadOperation> UnloadUnused();

    /// The folder itself, for the scene manager.
    static Ref<Bundle> Folder();
};

} // namespace Engine
