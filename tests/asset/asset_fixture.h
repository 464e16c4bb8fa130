#pragma once

#include "asset/i_resource_loader.h"
#include "engine/base/type.h"
#include "engine/content/picture.h"
#include "engine/scene/scene_component.h"
#include "tools/pack/pack.h"

#include "support/temp_folder.h"

#include <string>
#include <string_view>
#include <vector>

namespace Testing {

/// A data asset that refers to a texture of another bundle.
struct Paint : Engine::DataAsset {
    static void Describe(Engine::Description<Paint> paint) { paint.Field("swatch", &Paint::swatch); }
    Engine::Ref<Engine::Picture> swatch;
};

/// A component whose field leads into another bundle.
struct Tint : Engine::SceneComponent {
    static void Describe(Engine::Description<Tint> tint) {
        tint.Base<Engine::SceneComponent>().Field("paint", &Tint::paint);
    }
    Engine::Ref<Paint> paint;
};

/// The PNG bytes of a small picture.
std::string Png(int width, int height);

/// A content folder for the asset layer, packed into a real installation package with the pack tool:
///
///     base:    Textures/Brick (a texture)
///     common:  Paint/Red (a Paint whose swatch is base's Brick)                       depends on base
///     ui:      UI/Door (a template with a Tint of Red), UI/Readme (text)              depends on common; atlas bundle
///     atlas:   UI/Atlas/Icons (an atlas of "play" and "stop")
///     scenes:  Scenes/Battle (a scene with a Tint of Red), Scenes/Camp (empty)       depends on common
///     harbor:  Scenes/Harbor (a scene)
///     lonely:  Lonely/Note (text)
///
/// with the sprite map at "UI/SpriteAtlasMap" and the asset settings below, whose bundle loader settings are
/// `loaderSetting` (JSON members). Tests change the content or the files before `Pack`.
class AssetPackage {
public:
    explicit AssetPackage(std::string_view loaderSetting = "");

    /// Writes a file of the content folder.
    void Write(std::string_view path, std::string_view content) const;

    /// The package files of the content folder, as the pack tool makes them.
    std::vector<Tarn::Pack::PackageFile> Files() const;

    /// Writes the package, sets it and the data folder as the application's, and opens both packages.
    void Pack(std::vector<Tarn::Pack::PackageFile> files, const Tarn::Pack::PackOptions& options = {});
    void Pack() { Pack(Files()); }

    /// `Pack`, then the asset manager's set-up.
    void Start();

    const TempFolder& Folder() const { return folder_; }
    std::string ContentPath() const { return folder_ / "content"; }
    const std::string& PackagePath() const { return packagePath_; }

private:
    TempFolder folder_;
    std::string packagePath_;
};

/// The package file at a bundle layout path whose last segment is `name`; throws when there is none.
Tarn::Pack::PackageFile& FileNamed(std::vector<Tarn::Pack::PackageFile>& files, std::string_view name);

/// Records what each asset callback got, in order.
struct Calls {
    struct Call {
        std::string tag;
        std::shared_ptr<Tarn::Framework::Asset::IAssetRef> handle;
        std::string text; ///< A text asset's text when it was called back, else "<none>" or "<object>".
    };
    /// With `retain`, the callback retains the handle, so that its bundle stays.
    Tarn::Framework::Asset::AssetLoadCallback Callback(const std::string& tag, bool retain = false);
    std::vector<std::string> Tags() const;
    std::vector<Call> list;
};

/// A text asset's text, else "<none>" or "<object>".
std::string Describe(const std::shared_ptr<Tarn::Framework::Asset::IAssetRef>& handle);

/// Drops the package file whose last segment is `name`.
void RemoveFile(std::vector<Tarn::Pack::PackageFile>& files, std::string_view name);

} // namespace Testing
