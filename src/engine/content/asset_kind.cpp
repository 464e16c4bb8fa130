/*
 * Keeps the table of asset kinds by name and defines the built-in ones. Each kind pairs a
 * `prepare` that decodes bytes into a type-erased pointer with a `create` that casts the pointer
 * back and builds the object, so the two must agree on the type. The table is filled on first use,
 * and one mutex guards both registering and finding.
 */
#include "engine/content/asset_kind.h"

#include "engine/content/bundle_manifest.h"
#include "engine/content/picture.h"
#include "engine/content/sprite.h"
#include "engine/content/text_asset.h"

#include "engine/base/type.h"
#include "engine/scene/template.h"

#include <cstring>
#include <map>
#include <mutex>

namespace Engine {
namespace {

struct PreparedAtlas {
    Json sprites;
    DecodedImage picture;
};

// The cast is unchecked: `T` must be the very type that the same kind's `prepare` made, and the
// pointer must not be null. The reference is good for as long as something holds the prepared
// form.
template <class T>
const T& As(const AssetKind::Prepared& prepared) {
    return *static_cast<const T*>(prepared.get());
}

Ref<SceneObject> CreateTemplate(const AssetKind::Prepared& prepared, const AssetContext& context) {
    const Json& json = PreparedJson(prepared);
    Ref<SceneObject> root = LoadTemplate(json, context.assets);
    // A name written in the JSON wins; the asset's name in the bundle is used only when there is
    // none.
    if (!json.Find("name")) root->SetName(context.name);
    return root;
}

Ref<Object> CreateData(const AssetKind::Prepared& prepared, const AssetContext& context) {
    const Json& json = PreparedJson(prepared);
    Ref<Object> object = LoadObject(json, {.asset = context.assets, .inner = {}});
    if (!json.Find("name")) object->SetName(context.name);
    return object;
}

// Splits what `EncodeAtlasAsset` joined: a 4-byte length, the JSON text of that length, and the
// picture in all that remains. Of 100 bytes with length 60, the JSON takes 60 and the picture 36.
AssetKind::Prepared PrepareAtlas(Bytes bytes, const std::string& source) {
    std::uint32_t length = 0;
    if (bytes.size() < sizeof length) throw FormatError("The atlas {} is cut short.", source);
    // Copied rather than read through a cast pointer, which the alignment of the buffer might not
    // allow.
    std::memcpy(&length, bytes.data(), sizeof length);
    // The subtraction cannot wrap, because the size was checked two lines before. It leaves room
    // for a JSON text that fills the rest exactly.
    if (length > bytes.size() - sizeof length) throw FormatError("The atlas {} is cut short.", source);
    const ByteView rest = ByteView(bytes).subspan(sizeof length);
    return std::make_shared<PreparedAtlas>(PreparedAtlas{
        Json::Parse(AsText(rest.first(length)), source),
        DecodeImage(rest.subspan(length), source),
    });
}

// Makes one texture from the whole picture and one frame for each element of "sprites", in the
// order of the JSON. The atlas takes over both.
Ref<Object> CreateAtlas(const AssetKind::Prepared& prepared, const AssetContext& context) {
    const auto& atlas = As<PreparedAtlas>(prepared);
    auto texture = Make<Picture>(atlas.picture.width, atlas.picture.height, atlas.picture.pixels);
    texture->SetName(context.name);
    std::vector<SpriteAtlas::Frame> frames;
    for (const Json& sprite : atlas.sprites["sprites"].Elements()) {
        SpriteAtlas::Frame& frame = frames.emplace_back();
        frame.name = sprite["name"].AsString();
        frame.rect = ReadAs<Rect>(sprite["rect"]);
        // The pivot is optional; a sprite without one keeps the default of `Frame`.
        if (const std::optional<Json> pivot = sprite.Find("pivot")) frame.pivot = ReadAs<Vector2>(*pivot);
    }
    return Make<SpriteAtlas>(context.name, std::move(texture), std::move(frames));
}

std::map<std::string, AssetKind, std::less<>> BuiltInKinds() {
    std::map<std::string, AssetKind, std::less<>> kinds;
    kinds["Template"] = {PrepareJson, CreateTemplate};
    kinds["Data"] = {PrepareJson, CreateData};
    kinds["Manifest"] = {PrepareJson, [](const AssetKind::Prepared& prepared, const AssetContext& context) {
                             Ref<BundleManifest> manifest = BundleManifest::FromJson(PreparedJson(prepared));
                             manifest->SetName(context.name);
                             return Ref<Object>(manifest);
                         }};
    // Text is not decoded at all: the prepared form is the raw bytes, moved and not copied.
    kinds["Text"] = {[](Bytes bytes, const std::string&) -> AssetKind::Prepared {
                         return std::make_shared<Bytes>(std::move(bytes));
                     },
                     [](const AssetKind::Prepared& prepared, const AssetContext& context) -> Ref<Object> {
                         auto text = Make<TextAsset>(As<Bytes>(prepared));
                         text->SetName(context.name);
                         return text;
                     }};
    // The costly decoding is done in `prepare`, so that `create` has only to build the `Picture`
    // from finished pixels.
    kinds["Texture"] = {[](Bytes bytes, const std::string& source) -> AssetKind::Prepared {
                            return std::make_shared<DecodedImage>(DecodeImage(bytes, source));
                        },
                        [](const AssetKind::Prepared& prepared, const AssetContext& context) -> Ref<Object> {
                            const auto& image = As<DecodedImage>(prepared);
                            auto texture = Make<Picture>(image.width, image.height, image.pixels);
                            texture->SetName(context.name);
                            return texture;
                        }};
    kinds["SpriteAtlas"] = {PrepareAtlas, CreateAtlas};
    // A scene is no object of its own: the scene manager builds it from the prepared text.
    kinds["Scene"] = {PrepareJson, nullptr};
    return kinds;
}

// Guards the map returned by `Kinds`, which must be called only with this lock held.
std::mutex mutex;

// Built on the first call, so a kind can be registered from another file's static initialisation
// without finding the built-in names missing. The transparent comparison lets `Find` look up a
// `string_view` without making a string.
std::map<std::string, AssetKind, std::less<>>& Kinds() {
    static std::map<std::string, AssetKind, std::less<>> kinds = BuiltInKinds();
    return kinds;
}

} // namespace

void AssetKinds::Register(std::string name, AssetKind kind) {
    const std::scoped_lock lock(mutex);
    // `emplace` leaves an existing entry alone, so a built-in kind cannot be replaced. The name is
    // copied, not moved, because the message still needs it.
    if (!Kinds().emplace(name, std::move(kind)).second) {
        throw InvalidOperationError("An asset kind named {} is registered already.", name);
    }
}

const AssetKind* AssetKinds::Find(std::string_view name) {
    const std::scoped_lock lock(mutex);
    const auto found = Kinds().find(name);
    // Entries are never removed, so the address stays good after the lock.
    return found == Kinds().end() ? nullptr : &found->second;
}

// The counterpart of `PrepareAtlas`; a change to the layout must be made in both. The length is
// stored in the byte order of the machine, just as it is read back.
Bytes EncodeAtlasAsset(std::string_view json, ByteView picture) {
    const auto length = static_cast<std::uint32_t>(json.size());
    Bytes bytes(sizeof length);
    std::memcpy(bytes.data(), &length, sizeof length);
    const ByteView text = AsBytes(json);
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.insert(bytes.end(), picture.begin(), picture.end());
    return bytes;
}

AssetKind::Prepared PrepareJson(Bytes bytes, const std::string& source) {
    return std::make_shared<Json>(Json::Parse(AsText(bytes), source));
}

const Json& PreparedJson(const AssetKind::Prepared& prepared) {
    return As<Json>(prepared);
}

} // namespace Engine
