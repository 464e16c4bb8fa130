/*
 * Opens bundles, makes their assets on demand and lets them go again. `Open` and `BundleRequest`
 * both end in `Register`, which keeps the list of named bundles. Loading goes through `Candidates`
 * to pick entries and through `Create` to make an object, which `loaded_` then keeps so that later
 * loads share it. Asynchronous loads only read and decode in the job; `TakeUp` makes the objects.
 * Unloading compares reference counts with those noted at creation to tell which objects are still
 * in use outside.
 */
#include "engine/content/bundle.h"

#include "engine/base/log.h"
#include "engine/base/scope_exit.h"
#include "engine/scene/application.h"
#include "engine/scene/frame_loop.h"

#include <algorithm>

namespace Engine {
namespace {

/// Loaded bundles by age, and folders, which no name reaches.
std::vector<Ref<Bundle>> bundles;
std::vector<Ref<Bundle>> folders;

/// Objects of bundles unloaded without them, with their own reference counts.
std::vector<std::pair<Ref<Object>, int>> leftBehind;

/// A destroyed object is freed at the end of its frame, and only then lets go of what it held, such as the sound of
/// a template. So an unloading that destroyed something is done again in each of the next two frames: the second
/// comes after the end of the frame in which the first was done, inside or outside a frame.
constexpr int kFramesToLookAgain = 2;
int framesToLookAgain = 0;

// The counter goes down before the call because `UnloadUnused` may set it back to 2. Counting down
// afterwards would turn that fresh 2 into a 1 and lose a frame.
void UnloadAgain() {
    if (framesToLookAgain > 0) {
        --framesToLookAgain;
        Bundle::UnloadUnused();
    }
}

/// Bundles are closed before the process ends, while the engine still stands.
void CloseAtShutdown() {
    // The static makes the registration happen once, however many bundles are opened.
    static const bool registered = [] {
        Application::AtShutdown([] {
            // The lists are copied for the walk, since `OnDestroy` erases the bundle from the
            // originals.
            for (const Ref<Bundle>& bundle : std::vector(bundles)) bundle->Unload(true);
            for (const Ref<Bundle>& folder : std::vector(folders)) folder->Unload(true);
            for (auto& [object, own] : std::exchange(leftBehind, {})) DestroyImmediate(object);
        });
        return true;
    }();
    static_cast<void>(registered);
}

/// Whether the object is there and is a `type`; any type will do when that is null.
bool IsA(const Ref<Object>& object, const Type* type) {
    return object && (!type || type->IsInstance(*object));
}

// Without a slash `rfind` gives `npos`, and adding 1 wraps to 0, so the whole path is returned;
// "levels/cave" gives "cave".
std::string_view LastSegment(std::string_view path) {
    return path.substr(path.rfind('/') + 1);
}

} // namespace

// Null when loading failed or when `Register` refused the bundle because its name was taken.
Ref<Bundle> BundleRequest::GetBundle() {
    Complete();
    return bundle_;
}

void BundleRequest::TakeUp() {
    if (const std::exception_ptr failure = Failure()) {
        Log::Error("The bundle {} cannot be loaded: {}", readPath_, MessageOf(failure));
        return;
    }
    bundle_ = Bundle::Register(std::move(opened_->table));
}

Ref<Object> AssetRequest::Asset() {
    Complete();
    return assets_.empty() ? nullptr : assets_.front();
}

std::vector<Ref<Object>> AssetRequest::AllAssets() {
    Complete();
    return assets_;
}

// A request without a bundle: `TakeUp` stops at the missing bundle, so `Asset` gives null and
// `AllAssets` an empty list.
Ref<AssetRequest> AssetRequest::FindingNothing() {
    auto request = Make<AssetRequest>();
    request->Start(nullptr, 0);
    return request;
}

void AssetRequest::TakeUp() {
    if (const std::exception_ptr failure = Failure()) {
        Log::Error("Assets of {} cannot be loaded: {}", bundle_ ? bundle_->Name() : "a bundle", MessageOf(failure));
        return;
    }
    if (!bundle_) return;
    for (std::size_t i = 0; i < read_->entries.size(); ++i) {
        const std::size_t entry = read_->entries[i];
        // Asked again here, because the object may have been made after the request started, by a
        // direct load or as a reference of an earlier entry. Without this the same asset would be
        // made twice.
        Ref<Object> object = bundle_->Made(entry);
        if (!object && read_->prepared[i]) {
            object = bundle_->CreateLogged(entry, [&] { return read_->prepared[i]; });
        } else if (!object && !read_->failures[i].empty()) {
            // The job only kept the message; it is logged here, and only if no object has turned
            // up in the meantime.
            Log::Error("{}", read_->failures[i]);
        }
        // Objects of another type are left out, so the result can be shorter than the list of
        // entries but keeps its order.
        if (IsA(object, type_)) assets_.push_back(std::move(object));
    }
}

Ref<Bundle> Bundle::Open(const std::string& readPath, std::int64_t offset) {
    std::shared_ptr<const BundleTable> table;
    try {
        table = ReadBundleTable(OpenContent(readPath), offset);
    } catch (const Error& error) {
        Log::Error("The bundle {} cannot be loaded: {}", readPath, error.what());
        return nullptr;
    }
    return Register(std::move(table));
}

Ref<BundleRequest> Bundle::OpenAsync(const std::string& readPath, std::int64_t offset, int priority) {
    auto request = Make<BundleRequest>();
    request->readPath_ = readPath;
    // The job writes to the shared `opened` and never to the request itself. `TakeUp` takes the
    // table from there.
    request->Start([readPath, offset, opened = request->opened_](
                       LoadJob&) { opened->table = ReadBundleTable(OpenContent(readPath), offset); },
                   priority);
    return request;
}

// Keeps names unique among the loaded bundles, on which `Find` and the references between bundles
// depend. A second bundle of the same name is logged and refused, and the first stays.
Ref<Bundle> Bundle::Register(std::shared_ptr<const BundleTable> table) {
    if (Find(table->name)) {
        Log::Error("The bundle {} of {} cannot be loaded: a bundle of that name is loaded.", table->name,
                   table->source->Name());
        return nullptr;
    }
    CloseAtShutdown();
    auto bundle = Make<Bundle>(std::move(table));
    bundles.push_back(bundle);
    return bundle;
}

// Unlike `Open`, it neither checks the name nor catches errors, so a folder that cannot be read
// throws to the caller.
Ref<Bundle> Bundle::OpenFolder(const std::string& readPath, std::int64_t offset) {
    CloseAtShutdown();
    auto folder = Make<Bundle>(ReadBundleTable(OpenContent(readPath), offset));
    folders.push_back(folder);
    return folder;
}

std::vector<Ref<Bundle>> Bundle::Loaded() {
    return bundles;
}

Ref<Bundle> Bundle::Find(std::string_view name) {
    const auto found =
        std::find_if(bundles.begin(), bundles.end(), [&](const Ref<Bundle>& b) { return b->Name() == name; });
    return found == bundles.end() ? nullptr : *found;
}

void Bundle::UnloadAll(bool withObjects) {
    // `Loaded` returns a copy, so each `Unload` can shorten the real list during the walk.
    for (const Ref<Bundle>& bundle : Loaded()) bundle->Unload(withObjects);
}

// Looks at entries of every kind, so it is true for a scene too, although `LoadAsset` and
// `AssetNames` pass scenes over.
bool Bundle::Contains(std::string_view name) const {
    return std::any_of(table_->entries.begin(), table_->entries.end(), [&](const auto& e) { return e.name == name; });
}

std::vector<std::string> Bundle::AssetNames() const {
    std::vector<std::string> names;
    for (const std::size_t entry : Candidates(std::nullopt)) names.push_back(table_->entries[entry].name);
    return names;
}

// Several entries may share a name, and the first whose object fits the type wins. Those tried
// before it are made as well and stay in `loaded_`: if a texture "hero" comes before an atlas
// "hero", asking for the atlas makes both.
Ref<Object> Bundle::LoadAsset(std::string_view name, const Type* type) {
    for (const std::size_t entry : Candidates(name)) {
        if (const Ref<Object> object = LoadEntry(entry); IsA(object, type)) return object;
    }
    return nullptr;
}

std::vector<Ref<Object>> Bundle::LoadAll(const Type* type) {
    std::vector<Ref<Object>> objects;
    for (const std::size_t entry : Candidates(std::nullopt)) {
        if (Ref<Object> object = LoadEntry(entry); IsA(object, type)) objects.push_back(object);
    }
    return objects;
}

Ref<AssetRequest> Bundle::LoadAssetAsync(std::string_view name, const Type* type, int priority) {
    return StartRequest(Candidates(name), type, priority);
}

Ref<AssetRequest> Bundle::StartRequest(std::vector<std::size_t> entries, const Type* type, int priority) {
    auto request = Make<AssetRequest>();
    request->bundle_ = this;
    request->type_ = type;
    std::shared_ptr<AssetRequest::Read> read = request->read_;
    // `entries`, `prepared` and `failures` run in parallel by index. They are sized before the job
    // starts, so the job only fills places in them.
    read->entries = std::move(entries);
    read->prepared.resize(read->entries.size());
    read->failures.resize(read->entries.size());
    std::vector<bool> made;
    // Noted now, on the calling thread, so that the job need not touch `loaded_`, which changes as
    // other assets are loaded.
    for (const std::size_t entry : read->entries) made.push_back(loaded_.contains(entry));
    request->Start(
        [read, made, table = table_](LoadJob& job) {
            for (std::size_t i = 0; i < read->entries.size(); ++i) {
                // Reported before each entry: four entries give 0, 0.25, 0.5 and 0.75.
                job.ReportProgress(static_cast<float>(i) / static_cast<float>(read->entries.size()));
                if (made[i]) continue;
                const BundleEntry& entry = table->entries[read->entries[i]];
                try {
                    // `Find` cannot return null here: `Candidates` let through only known kinds,
                    // and kinds are never removed.
                    read->prepared[i] = AssetKinds::Find(entry.kind)->prepare(table->ReadEntry(entry), entry.name);
                } catch (const std::exception& error) {
                    // A failure is kept for its own entry, so one bad asset does not stop the rest
                    // of the request.
                    read->failures[i] = fmt::format("The asset {} of {} cannot be read: {}", entry.name,
                                                    table->source->Name(), error.what());
                }
            }
        },
        priority);
    return request;
}

void Bundle::Unload(bool withObjects) {
    // Holds a reference to the bundle through the whole method, whoever else lets go of it.
    const Ref<Bundle> self(this);
    // Emptied before the bundle is destroyed, so that `OnDestroy` finds nothing left and does not
    // put the same objects into `leftBehind` again.
    std::map<std::size_t, MadeObject> objects = std::exchange(loaded_, {});
    for (auto& [entry, made] : objects) {
        if (withObjects) {
            DestroyImmediate(made.object);
        } else if (made.object) {
            // The noted count goes along with the object, as `UnloadUnused` needs it to tell when
            // nobody outside uses the object any more.
            leftBehind.emplace_back(std::move(made.object), made.ownReferences);
        }
    }
    DestroyImmediate(self);
}

void Bundle::OnDestroy() {
    const auto isThis = [id = InstanceId()](const Ref<Bundle>& b) { return b.InstanceId() == id; };
    std::erase_if(bundles, isThis);
    std::erase_if(folders, isThis);
    // Destroyed without `Unload`: its objects stay for as long as they are used.
    for (auto& [entry, made] : std::exchange(loaded_, {})) {
        if (made.object) leftBehind.emplace_back(std::move(made.object), made.ownReferences);
    }
}

// Destroys the objects that nobody outside uses, first those of open bundles and then those left
// behind. The first call also hooks `UnloadAgain` into the loading phase of each frame.
void Bundle::UnloadUnused() {
    static const bool registered = (FrameLoop::On(FramePhase::Loading) += UnloadAgain, true);
    static_cast<void>(registered);
    bool dropped = false;
    for (const Ref<Bundle>& bundle : std::vector(bundles)) dropped |= bundle->DropUnused();
    for (const Ref<Bundle>& folder : std::vector(folders)) dropped |= folder->DropUnused();
    // Destroying one object may free another, so the list is walked until nothing changes.
    for (bool again = true; again;) {
        again = false;
        // The list is taken out whole and the objects still in use are put back, so nothing that
        // happens while an object is destroyed can disturb the walk. Empty references simply drop
        // out.
        for (auto& [object, own] : std::exchange(leftBehind, {})) {
            // `own` counts the object's references to itself and the one held by this list. With
            // `own` at 3, a count of 3 means unused, and 4 means that someone else holds it.
            if (object && object->ReferenceCount() > own) {
                leftBehind.emplace_back(std::move(object), own);
            } else if (object) {
                DestroyImmediate(object);
                again = dropped = true;
            }
        }
    }
    if (dropped) framesToLookAgain = kFramesToLookAgain;
}

bool Bundle::DropUnused() {
    bool dropped = false;
    for (auto made = loaded_.begin(); made != loaded_.end();) {
        if (made->second.object && made->second.object->ReferenceCount() > made->second.ownReferences) {
            ++made;
            continue;
        }
        // Taken out of the table before it is destroyed, so `loaded_` never lists an object that
        // is on its way out. An entry whose reference is already empty is erased too but does not
        // count as dropped.
        const Ref<Object> object = std::move(made->second.object);
        made = loaded_.erase(made);
        dropped = dropped || object;
        DestroyImmediate(object);
    }
    return dropped;
}

std::optional<SceneSource> Bundle::FindScene(std::string_view path) {
    for (std::size_t i = 0; i < table_->entries.size(); ++i) {
        const BundleEntry& entry = table_->entries[i];
        if (entry.kind != "Scene") continue;
        // A scene answers to its full name, its last segment, or a longer path that ends in the
        // full name after a slash. "levels/cave" is found by "levels/cave", "cave" and
        // "game/levels/cave", but not by "mylevels/cave". The first match in the table wins.
        const bool named = entry.name == path || LastSegment(entry.name) == path ||
                           (path.size() > entry.name.size() && path.ends_with(entry.name) &&
                            path[path.size() - entry.name.size() - 1] == '/');
        if (named) return SceneSource{std::string(LastSegment(entry.name)), table_, i, ResolverFor(i)};
    }
    return std::nullopt;
}

// Without a name, every entry qualifies. Unknown kinds and kinds without a `create`, such as
// scenes, are left out, which is why the loading methods can call `prepare` and `create` without
// checking.
std::vector<std::size_t> Bundle::Candidates(std::optional<std::string_view> name) const {
    std::vector<std::size_t> entries;
    for (std::size_t i = 0; i < table_->entries.size(); ++i) {
        const BundleEntry& entry = table_->entries[i];
        if (name && entry.name != *name) continue;
        const AssetKind* kind = AssetKinds::Find(entry.kind);
        if (kind && kind->create) entries.push_back(i);
    }
    return entries;
}

Ref<Object> Bundle::Made(std::size_t entry) const {
    const auto made = loaded_.find(entry);
    return made == loaded_.end() ? nullptr : made->second.object;
}

Ref<Object> Bundle::Create(std::size_t entry, const AssetKind::Prepared& prepared) {
    const BundleEntry& asset = table_->entries[entry];
    // `making_` holds the entries now being made. If A refers to B and B back to A, the second
    // attempt at A finds its mark and throws instead of recursing without end; `CreateLogged`
    // turns that into a log line and null for the inner reference.
    if (!making_.insert(entry).second) {
        throw FormatError("The asset {} of {} refers to itself through its references.", asset.name, Name());
    }
    // Set up only after the check above, so the refused inner attempt does not erase the mark of
    // the outer one. It also clears the mark when `create` throws.
    const ScopeExit done([&] { making_.erase(entry); });
    const AssetContext context{asset.name, table_->source->Name(), ResolverFor(entry)};
    Ref<Object> object = AssetKinds::Find(asset.kind)->create(prepared, context);
    // Nothing is recorded for a null object, so the next load tries again.
    if (!object) return nullptr;
    // Counted while `object` is the one reference from outside, as the table's will be.
    const int ownReferences = object->ReferenceCount();
    // If parts of an object hold 2 references to it, 3 is noted here. The table's reference takes
    // the place of `object` once callers let go, so any count above 3 means use from outside.
    loaded_[entry] = {object, ownReferences};
    return object;
}

Ref<Object> Bundle::CreateLogged(std::size_t entry, const std::function<AssetKind::Prepared()>& prepare) {
    const BundleEntry& asset = table_->entries[entry];
    try {
        // `prepare` runs inside the `try`, so errors in reading, decoding and making are all
        // logged in the same way and give null.
        return Create(entry, prepare());
    } catch (const std::exception& error) {
        Log::Error("The asset {} of {} cannot be loaded: {}", asset.name, table_->source->Name(), error.what());
        return nullptr;
    }
}

// The entry is read and decoded only if no object of it exists; otherwise the existing one is
// shared.
Ref<Object> Bundle::LoadEntry(std::size_t entry) {
    if (Ref<Object> made = Made(entry)) return made;
    return CreateLogged(entry, [&] {
        const BundleEntry& asset = table_->entries[entry];
        return AssetKinds::Find(asset.kind)->prepare(table_->ReadEntry(asset), asset.name);
    });
}

Resolver Bundle::ResolverFor(std::size_t entry) {
    // The bundle is tested at each call because the resolver can be kept and called later, as a
    // scene source does; without a bundle it gives null.
    return [bundle = Ref<Bundle>(this), entry](std::string_view key, const Type& type) -> Ref<Object> {
        return bundle ? bundle->Resolve(entry, key, type) : nullptr;
    };
}

Ref<Object> Bundle::Resolve(std::size_t from, std::string_view key, const Type& type) {
    const BundleEntry& entry = table_->entries[from];
    const auto reference = std::find_if(entry.references.begin(), entry.references.end(),
                                        [&](const BundleReference& r) { return r.key == key; });
    // A key missing from the entry's references is itself taken as an asset name in this bundle. A
    // listed one that names no bundle, or this one, is also looked up here, but under the name its
    // reference gives.
    if (reference == entry.references.end() || reference->bundle.empty() || reference->bundle == Name()) {
        const std::string_view asset = reference == entry.references.end() ? key : reference->asset;
        Ref<Object> object = LoadAsset(asset, &type);
        if (!object)
            Log::Warning("The asset {} of {} refers to {}, which it does not hold.", entry.name, Name(), asset);
        return object;
    }
    // Another bundle is only looked up and never opened from here, so it must be loaded before the
    // assets that refer to it.
    const Ref<Bundle> other = Find(reference->bundle);
    if (!other) {
        Log::Warning("The asset {} of {} refers to {} of the bundle {}, which is not loaded.", entry.name, Name(),
                     reference->asset, reference->bundle);
        return nullptr;
    }
    Ref<Object> object = other->LoadAsset(reference->asset, &type);
    if (!object) {
        Log::Warning("The asset {} of {} refers to {} of the bundle {}, which does not hold it.", entry.name, Name(),
                     reference->asset, reference->bundle);
    }
    return object;
}

} // namespace Engine
