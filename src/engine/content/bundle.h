#pragma once

#include "engine/content/asset_kind.h"
#include "engine/content/bundle_format.h"
#include "engine/content/load_operation.h"

#include "engine/base/type.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Engine {

class Bundle;

/// The asynchronous opening of a bundle file. Main thread only.
class BundleRequest final : public LoadOperation {
public:
    /// The bundle, or nothing when it could not be opened. Asking before it is done finishes the load at once.
    Ref<Bundle> GetBundle();

private:
    friend class Bundle;

    struct Opened {
        std::shared_ptr<const BundleTable> table;
    };

    void TakeUp() override;

    std::string readPath_;
    std::shared_ptr<Opened> opened_ = std::make_shared<Opened>();
    Ref<Bundle> bundle_;
};

/// The asynchronous load of one asset, or of all assets of a type, from a bundle or the resources folder.
class AssetRequest final : public LoadOperation {
public:
    /// The first asset loaded, or nothing. Asking before it is done finishes the load at once.
    Ref<Object> Asset();
    std::vector<Ref<Object>> AllAssets();

    /// A request that ends with nothing at the next loading step.
    static Ref<AssetRequest> FindingNothing();

private:
    friend class Bundle;

    struct Read {
        std::vector<std::size_t> entries;
        std::vector<AssetKind::Prepared> prepared;
        std::vector<std::string> failures;
    };

    void TakeUp() override;

    Ref<Bundle> bundle_;
    const Type* type_ = nullptr;
    std::shared_ptr<Read> read_ = std::make_shared<Read>();
    std::vector<Ref<Object>> assets_;
};

/// A scene asset as the scene manager reads it.
struct SceneSource {
    std::string name;
    std::shared_ptr<const BundleTable> table;
    std::size_t entry = 0;
    Resolver assets;
};

/// An open bundle file: named, typed assets that are made into objects when they are first loaded and kept until the
/// bundle is unloaded. An asset's "@key" references lead into this bundle or, by bundle name, into other loaded
/// bundles; one into a bundle that is not loaded comes out as nothing, with a warning. At most one loaded bundle has
/// a given name. Main thread only, while the reading of asynchronous loads runs on the loading thread.
class Bundle final : public Object {
public:
    /// Opens the bundle that starts at `offset` in the file, or in the package entry "PACKAGE!ENTRY". Nothing, with an
    /// error in the log, when it cannot be read or is damaged, or when a bundle of its name is loaded.
    static Ref<Bundle> Open(const std::string& readPath, std::int64_t offset = 0);
    static Ref<BundleRequest> OpenAsync(const std::string& readPath, std::int64_t offset = 0, int priority = 0);

    /// The loaded bundles, oldest first.
    static std::vector<Ref<Bundle>> Loaded();
    static Ref<Bundle> Find(std::string_view name);
    static void UnloadAll(bool withObjects);

    /// The folder that is built into the application, which no bundle name reaches. Its asset names are paths.
    static Ref<Bundle> OpenFolder(const std::string& readPath, std::int64_t offset);

    bool Contains(std::string_view name) const;
    std::vector<std::string> AssetNames() const;

    /// The first asset of that name whose object is a `type` (any, when null), or nothing. A damaged asset logs an
    /// error.
    Ref<Object> LoadAsset(std::string_view name, const Type* type = nullptr);
    template <class T>
    Ref<T> LoadAsset(std::string_view name) {
        return LoadAsset(name, &TypeOf<T>()).template As<T>();
    }

    /// Every asset whose object is a `type`, in the bundle's order.
    std::vector<Ref<Object>> LoadAll(const Type* type = nullptr);

    Ref<AssetRequest> LoadAssetAsync(std::string_view name, const Type* type = nullptr, int priority = 0);

    /// Closes the bundle, which is then destroyed. With `withObjects` the objects made from it are
    /// destroyed too; without, they stay for as long as they are used (see `UnloadUnused`). Loads still pending
    /// end with nothing.
    void Unload(bool withObjects);

    /// Destroys the loaded objects that nothing outside uses any more, of every bundle and the resources folder, and
    /// those left behind by bundles unloaded without their objects. What only those held goes in the frames that
    /// follow, once they are freed, until nothing more goes.
    static void UnloadUnused();

    /// The scene asset that a path names: by its name, or by its path's last segments ("Battle", "Scenes/Battle").
    std::optional<SceneSource> FindScene(std::string_view path);

    explicit Bundle(std::shared_ptr<const BundleTable> table) : table_(std::move(table)) {
        Object::SetName(table_->name);
    }

private:
    /// A made object, and the count of references it had when only the bundle held it.
    struct MadeObject {
        Ref<Object> object;
        int ownReferences = 0;
    };

    static Ref<Bundle> Register(std::shared_ptr<const BundleTable> table);
    void OnDestroy() override;

    std::vector<std::size_t> Candidates(std::optional<std::string_view> name) const;
    Ref<Object> Made(std::size_t entry) const;
    Ref<Object> Create(std::size_t entry, const AssetKind::Prepared& prepared);
    /// `Create`, with an error in the log and nothing when preparing or making fails.
    Ref<Object> CreateLogged(std::size_t entry, const std::function<AssetKind::Prepared()>& prepare);
    Ref<Object> LoadEntry(std::size_t entry);
    Ref<Object> Resolve(std::size_t from, std::string_view key, const Type& type);
    Resolver ResolverFor(std::size_t entry);
    /// Destroys the objects that nothing outside holds; tells whether it destroyed any.
    bool DropUnused();
    Ref<AssetRequest> StartRequest(std::vector<std::size_t> entries, const Type* type, int priority);

    friend class AssetRequest;
    friend class BundleRequest;

    std::shared_ptr<const BundleTable> table_;
    std::map<std::size_t, MadeObject> loaded_;
    std::set<std::size_t> making_;
};

} // namespace Engine
