// The text form of a bundle manifest, as downloaded: it parses, or throws FormatError.

#include "engine/base/errors.h"
#include "engine/content/bundle_manifest.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        Engine::BundleManifest::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    } catch (const Engine::FormatError&) {
    }
    return 0;
}
