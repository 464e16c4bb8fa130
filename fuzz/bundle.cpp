// A bundle file from disk or a download: its table is read and checked, then every entry it lists is read.

#include "engine/base/errors.h"
#include "engine/content/bundle_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto source = Engine::MemoryContent("fuzz", Engine::Bytes(data, data + size));
    try {
        const auto table = Engine::ReadBundleTable(source, 0);
        for (const Engine::BundleEntry& entry : table->entries) {
            table->ReadEntry(entry);
        }
    } catch (const Engine::Error&) {
    }
    return 0;
}
