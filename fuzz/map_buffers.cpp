// The four flatbuffers that come with the content: the pack index, the asset map, the bundle-to-atlas map and the
// sprite map. The first byte picks one; the rest must be rejected by its verifier, or be read whole as the loaders
// read it: every table, vector and string that the verifier let through.

#include "asset/asset_map_generated.h"
#include "asset/bundle2atlas_generated.h"
#include "asset/sprite_map_generated.h"
#include "core/filesystem/vfile_index_generated.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

std::size_t sink = 0;

void Touch(const flatbuffers::String* text) {
    if (text) sink += std::string(text->string_view()).size();
}

void ReadPackIndex(const std::uint8_t* data, std::size_t size) {
    using namespace Tarn::Core::FileSystem;
    flatbuffers::Verifier verifier(data, size);
    if (!VerifyVFileContentFBBuffer(verifier)) return;
    const VFileContentFB& root = *GetVFileContentFB(data);
    sink += static_cast<std::size_t>(root.FileEntryCount());
    if (!root.Entrys()) return;
    for (const VFileContentEntryFB* content : *root.Entrys()) {
        Touch(content->ContentFile());
        if (!content->Entrys()) continue;
        for (const VFileEntryFB* entry : *content->Entrys()) {
            Touch(entry->Path());
            sink += entry->Offset() + entry->Length();
        }
    }
}

void ReadAssetMap(const std::uint8_t* data, std::size_t size) {
    using namespace Tarn::Framework::Asset;
    flatbuffers::Verifier verifier(data, size);
    if (!VerifyAssetMapBundleFBBuffer(verifier)) return;
    const AssetMapBundleFB& root = *GetAssetMapBundleFB(data);
    if (root.H2b()) {
        for (const AssetHashMapBundleFB* entry : *root.H2b()) {
            sink += entry->Hash();
            Touch(entry->Bundle());
        }
    }
    if (root.P2b()) {
        for (const AssetPathMapBundleFB* entry : *root.P2b()) {
            Touch(entry->Path());
            Touch(entry->Bundle());
        }
    }
}

void ReadBundle2Atlas(const std::uint8_t* data, std::size_t size) {
    using namespace Tarn::Framework::Asset;
    flatbuffers::Verifier verifier(data, size);
    if (!VerifyBundle2AtlasListFBBuffer(verifier)) return;
    const Bundle2AtlasListFB& root = *GetBundle2AtlasListFB(data);
    if (!root.B2A()) return;
    for (const Bundle2AtlasFB* entry : *root.B2A()) {
        Touch(entry->Bundle());
        if (!entry->Atlas()) continue;
        for (const flatbuffers::String* atlas : *entry->Atlas()) Touch(atlas);
    }
}

void ReadSpriteMap(const std::uint8_t* data, std::size_t size) {
    using namespace Tarn::Framework::Asset;
    flatbuffers::Verifier verifier(data, size);
    if (!VerifySpriteMapAtlasFBBuffer(verifier)) return;
    const SpriteMapAtlasFB& root = *GetSpriteMapAtlasFB(data);
    if (root.H2a()) {
        for (const SpriteHashMapAtlasFB* entry : *root.H2a()) {
            sink += entry->Hash();
            Touch(entry->Atlas());
        }
    }
    if (root.N2a()) {
        for (const SpriteNameMapAtlasFB* entry : *root.N2a()) {
            Touch(entry->Name());
            Touch(entry->Atlas());
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The readers copy the buffer first, so its start is aligned as the verifier expects.
    const std::string buffer(reinterpret_cast<const char*>(data) + 1, size - 1);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(buffer.data());
    switch (data[0] % 4) {
    case 0:
        ReadPackIndex(bytes, buffer.size());
        break;
    case 1:
        ReadAssetMap(bytes, buffer.size());
        break;
    case 2:
        ReadBundle2Atlas(bytes, buffer.size());
        break;
    default:
        ReadSpriteMap(bytes, buffer.size());
        break;
    }
    return 0;
}
