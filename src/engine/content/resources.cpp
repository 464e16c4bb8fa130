/*
 * Holds the one open resources bundle and passes loads on to it. With no folder open, lookups give
 * null or an empty list, and an asynchronous load still gives a request, one that finds nothing.
 */
#include "engine/content/resources.h"

#include <algorithm>

namespace Engine {
namespace {

Ref<Bundle> folder;

/// Done when taken up; its work is done when it is made.
class DoneOperation final : public LoadOperation {
public:
    void Begin() { Start(nullptr, 0); }

private:
    void TakeUp() override {}
};

} // namespace

void Resources::Open(const std::string& readPath, std::int64_t offset) {
    // Opened before the old folder is let go, so a throw here changes nothing.
    Ref<Bundle> opened = Bundle::OpenFolder(readPath, offset);
    if (folder) folder->Unload(false);
    folder = std::move(opened);
}

bool Resources::IsOpen() {
    return static_cast<bool>(folder);
}

Ref<Object> Resources::Load(std::string_view path, const Type* type) {
    return folder ? folder->LoadAsset(path, type) : nullptr;
}

std::vector<Ref<Object>> Resources::LoadAll(std::string_view path, const Type* type) {
    std::vector<Ref<Object>> objects;
    if (!folder) return objects;
    // The added slash keeps "UI" from matching "UIExtra/Icon", while an empty path stays empty and
    // matches each name.
    const std::string prefix = path.empty() || path.ends_with('/') ? std::string(path) : std::string(path) + "/";
    for (const std::string& name : folder->AssetNames()) {
        if (!name.starts_with(prefix)) continue;
        if (Ref<Object> object = folder->LoadAsset(name, type)) {
            // Two names may lead to the same object, which is listed once.
            if (std::find(objects.begin(), objects.end(), object) == objects.end()) objects.push_back(object);
        }
    }
    return objects;
}

Ref<AssetRequest> Resources::LoadAsync(std::string_view path, const Type* type, int priority) {
    return folder ? folder->LoadAssetAsync(path, type, priority) : AssetRequest::FindingNothing();
}

Ref<LoadOperation> Resources::UnloadUnused() {
    Bundle::UnloadUnused();
    auto operation = Make<DoneOperation>();
    // Without reading work there is no job to wait for, so the next loading step completes it.
    operation->Begin();
    return operation;
}

Ref<Bundle> Resources::Folder() {
    return folder;
}

} // namespace Engine
