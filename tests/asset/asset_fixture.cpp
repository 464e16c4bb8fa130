/*
 * Writes a small content folder into a temporary folder, packs it with the pack tool and points
 * the application at the result, so that tests run against a real package. Content is changed with
 * `Write` before `Files` or `Pack` reads it; the packed list can be edited between those two.
 * `Pack` sets the paths of the process-wide application object, so the package packed last is the
 * one in use. The helpers below it find or drop files in such a list and record what asset
 * callbacks receive.
 */
#include "asset_fixture.h"

#include "asset/asset_manager.h"

#include "core/filesystem/inner_package.h"
#include "core/filesystem/outer_package.h"
#include "engine/base/file.h"
#include "engine/content/text_asset.h"
#include "engine/scene/application.h"

#include <stb_image_write.h>

#include <algorithm>

namespace Testing {

// Each pixel takes four bytes, all 200, so the picture is one flat colour and only its size
// matters. Both sizes must be positive.
std::string Png(int width, int height) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 4), 200);
    std::string png;
    // The writer takes a plain function pointer, so the lambda captures nothing and reaches the
    // string through `context`. It appends, so output that arrives in several pieces is kept
    // whole.
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    stbi_write_png_to_func(append, &png, width, height, 4, pixels.data(), width * 4);
    return png;
}

AssetPackage::AssetPackage(std::string_view loaderSetting) {
    // The JSON below names these types, so they are registered before anything reads it. This runs
    // again for each package a test makes.
    Engine::RegisterTypes<Paint, Tint>();
    Write("Bundles/base/Textures/Brick.png", Png(4, 2));
    // A reference is "@", the bundle, then the asset path without its extension. This one is what
    // makes common depend on base.
    Write("Bundles/common/Paint/Red.json", R"({"type": "Paint", "swatch": "@base/Textures/Brick"})");
    Write("Bundles/ui/UI/Door.json",
          R"({"name": "Door", "components": [{"type": "Tint", "paint": "@common/Paint/Red"}]})");
    Write("Bundles/ui/UI/Readme.txt", "Knock first.\n");
    // The two 8 by 8 sprites lie side by side and exactly fill the 16 by 8 picture.
    Write("Bundles/atlas/UI/Atlas/Icons.atlas.json", R"({"image": "icons.png", "sprites": [
              {"name": "play", "rect": [0, 0, 8, 8]}, {"name": "stop", "rect": [8, 0, 8, 8]}]})");
    Write("Bundles/atlas/UI/Atlas/icons.png", Png(16, 8));
    Write("Bundles/scenes/Scenes/Battle.scene.json",
          R"({"roots": [{"name": "Ground", "components": [{"type": "Tint", "paint": "@common/Paint/Red"}]}]})");
    Write("Bundles/scenes/Scenes/Camp.scene.json", R"({"roots": [{"name": "Tent"}]})");
    Write("Bundles/harbor/Scenes/Harbor.scene.json", R"({"roots": [{"name": "Pier"}]})");
    Write("Bundles/lonely/Lonely/Note.txt", "alone");
    // Nothing in ui refers to the atlas, so this map is the sole source of that dependency.
    Write("Bundles/bundle2Atlas.json", R"({"ui": ["atlas"]})");
    // Doubled braces print as single ones, so `loaderSetting` lands inside an object of its own:
    // an empty string gives {}, and several members need commas between them.
    Write("TarnSetting/TarnAssetManagerSetting.json",
          fmt::format(R"({{"spriteAtlasMapResPath": "UI/SpriteAtlasMap", "bundleLoaderSetting": {{{}}}}})",
                      loaderSetting));
}

// Writing to a path that exists replaces the fixture's file. A package that is already packed does
// not change.
void AssetPackage::Write(std::string_view path, std::string_view content) const {
    folder_.Write("content/" + std::string(path), content);
}

// The folder is read anew on each call, so edits to a returned list take effect only when that
// list is passed to `Pack`.
std::vector<Tarn::Pack::PackageFile> AssetPackage::Files() const {
    return Tarn::Pack::ReadContentFolder(ContentPath());
}

// The package and the data folder are made and set on the application before the two `Init` calls,
// which open the packages there.
void AssetPackage::Pack(std::vector<Tarn::Pack::PackageFile> files, const Tarn::Pack::PackOptions& options) {
    packagePath_ = folder_ / "package.zip";
    Tarn::Pack::WritePackage(std::move(files), packagePath_, options);
    Engine::CreateFolders(folder_ / "data");
    Engine::Application::Current().packagePath = packagePath_;
    Engine::Application::Current().persistentDataPath = folder_ / "data";
    Tarn::Core::FileSystem::InnerPackage::Init();
    Tarn::Core::FileSystem::OuterPackage::Init();
}

void AssetPackage::Start() {
    Pack();
    Tarn::Framework::Asset::AssetManager::Init();
}

// The slash in front of the name makes "ui" match "Bundles/Android/032/ui" but not a file called
// "gui". The first match wins, and the reference holds only until the list is changed or moved.
Tarn::Pack::PackageFile& FileNamed(std::vector<Tarn::Pack::PackageFile>& files, std::string_view name) {
    const auto found = std::find_if(files.begin(), files.end(), [&](const Tarn::Pack::PackageFile& file) {
        return file.virtualPath == name || file.virtualPath.ends_with("/" + std::string(name));
    });
    if (found == files.end()) throw Engine::MissingKeyError("No package file " + std::string(name));
    return *found;
}

// The callback keeps `this`, so the Calls object must stay alive and in place until the last load
// has called back.
Tarn::Framework::Asset::AssetLoadCallback Calls::Callback(const std::string& tag, bool retain) {
    return [this, tag, retain](const std::shared_ptr<Tarn::Framework::Asset::IAssetRef>& handle, const Engine::Value&) {
        // A load without a handle is still recorded; there is just nothing to retain. The text is
        // taken now, as the asset may be gone when the test looks.
        if (retain && handle) handle->Retain();
        list.push_back({tag, handle, Describe(handle)});
    };
}

std::string Describe(const std::shared_ptr<Tarn::Framework::Asset::IAssetRef>& handle) {
    if (!handle || !handle->AssetObject()) return "<none>";
    const Engine::Ref<Engine::TextAsset> text = handle->AssetObject().As<Engine::TextAsset>();
    return text ? std::string(text->Text()) : "<object>";
}

std::vector<std::string> Calls::Tags() const {
    std::vector<std::string> tags;
    for (const Call& call : list) tags.push_back(call.tag);
    return tags;
}

// Comparing addresses and not names removes exactly the entry that was found. A name without a
// match throws from `FileNamed`, so a mistyped name cannot pass unnoticed.
void RemoveFile(std::vector<Tarn::Pack::PackageFile>& files, std::string_view name) {
    const Tarn::Pack::PackageFile& file = FileNamed(files, name);
    std::erase_if(files, [&](const Tarn::Pack::PackageFile& other) { return &other == &file; });
}

} // namespace Testing
