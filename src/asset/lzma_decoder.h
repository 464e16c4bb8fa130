#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Tarn::Framework::Asset {

/// Decodes LZMA-alone files (5 bytes of properties, the decoded size as a signed 64-bit little-endian number or -1
/// for unknown, then the data) through fixed buffers, so a file of any size costs a few megabytes. Owned by one thread;
/// made once and reused.
class LzmaDecoder {
public:
    LzmaDecoder();

    /// Decodes `inputPath` into `outputPath` (made or emptied), stopping at the size in the header whether or not an
    /// end marker follows; without a size, at the end marker. Throws `Engine::FormatError` for damaged data or a
    /// stream that ends early, `Engine::IoError` for the files. Returns false, leaving the output partial, when `stop`
    /// said so between two blocks.
    bool Decode(const std::string& inputPath, const std::string& outputPath, const std::function<bool()>& stop);

private:
    std::vector<std::uint8_t> input_;
    std::vector<std::uint8_t> output_;
};

} // namespace Tarn::Framework::Asset
