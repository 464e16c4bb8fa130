#pragma once

#include "engine/base/fields.h"
#include "engine/base/text.h"

#include <functional>
#include <memory>
#include <string>

namespace Engine {

/// What the main thread needs to make an asset's object.
struct AssetContext {
    std::string name;   ///< The asset's name in its bundle.
    std::string source; ///< Where it comes from, for errors.
    Resolver assets;    ///< Follows the asset's "@key" references.
};

/// How the bytes of one kind of asset become an object, in two steps: `prepare` reads and decodes them on the loading
/// thread (no engine objects there), and `create` makes the object of the prepared form on the main thread.
struct AssetKind {
    using Prepared = std::shared_ptr<const void>;

    std::function<Prepared(Bytes bytes, const std::string& source)> prepare;
    std::function<Ref<Object>(const Prepared& prepared, const AssetContext& context)> create;
};

/// The kinds that bundles name, beside the engine's own: "Template" (a scene-object template), "Data" (a described
/// asset), "Text", "Texture" (an encoded picture), "SpriteAtlas", "Manifest" and "Scene". Register before loading.
class AssetKinds {
public:
    /// Throws `InvalidOperationError` for a name that is taken.
    static void Register(std::string name, AssetKind kind);

    /// Null for an unknown name. Any thread.
    static const AssetKind* Find(std::string_view name);
};

/// The bytes of a "SpriteAtlas" asset: a JSON text {"sprites": [{"name": ..., "rect": [x, y, w, h], "pivot": [x, y]}]},
/// with the rectangles in pixels from the top left, followed by the encoded picture.
Bytes EncodeAtlasAsset(std::string_view json, ByteView picture);

/// Parses JSON on the loading thread: the prepared form of templates, data assets, manifests and scenes.
AssetKind::Prepared PrepareJson(Bytes bytes, const std::string& source);
const Json& PreparedJson(const AssetKind::Prepared& prepared);

} // namespace Engine
