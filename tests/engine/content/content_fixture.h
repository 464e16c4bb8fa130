#pragma once

#include "engine/content/bundle.h"
#include "engine/content/picture.h"
#include "engine/content/sprite.h"

#include "engine/scene/scene_object.h"
#include "support/temp_folder.h"
#include "tools/pack/bundles/bundle_writer.h"

#include <string>

namespace Engine {

/// A data asset that refers to another asset.
struct Paint : DataAsset {
    static void Describe(Description<Paint> paint) {
        paint.Field("color", &Paint::color).Field("swatch", &Paint::swatch);
    }

    Color color;
    Ref<Picture> swatch;
};

/// A component whose field leads into another bundle.
struct Tint : SceneComponent {
    static void Describe(Description<Tint> tint) { tint.Base<SceneComponent>().Field("paint", &Tint::paint); }

    Ref<Paint> paint;
};

/// The PNG bytes of a picture whose pixel (x, y) is (x, y, seed, 255).
std::string Png(int width, int height, int seed);

/// A content folder with three bundles, written once per test:
///
///     common: Red (Paint, whose swatch is Brick), Brick (a 4x2 texture)
///     ui:     Door (a template with a Tint of common's Red), Readme (text), Icons (an atlas of "play" and "stop")
///     scenes: Battle (a scene whose Ground has a Tint of Red), Camp (an empty scene)
class ContentFolder {
public:
    ContentFolder();

    const std::string& Bundles() const { return bundles_; }
    std::string BundlePath(std::string_view name) const { return bundles_ + "/" + std::string(name); }
    const Testing::TempFolder& Folder() const { return folder_; }
    const std::vector<Tarn::Pack::BundlePlan>& Plans() const { return plans_; }
    const BundleManifest::Graph& Graph() const { return graph_; }

private:
    Testing::TempFolder folder_;
    std::string bundles_;
    std::vector<Tarn::Pack::BundlePlan> plans_;
    BundleManifest::Graph graph_;
};

} // namespace Engine
