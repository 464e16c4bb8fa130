/*
 * Unpacks one LZMA file into another through two fixed buffers that are kept between calls, so
 * memory use does not grow with the file. The 13-byte header is parsed by hand, and its properties
 * set up a raw liblzma decoder for the data behind it. A loop then refills input, decodes and
 * writes until the stated size or the end of the stream is reached. Damage throws, while a
 * requested stop returns false and leaves the partial output in place.
 */
#include "asset/lzma_decoder.h"

#include "engine/base/errors.h"
#include "engine/base/file.h"

#include <lzma.h>

#include <memory>

namespace Tarn::Framework::Asset {
namespace {

constexpr std::size_t kBlock = std::size_t{256} * 1024;
constexpr std::size_t kPropertiesSize = 5;
constexpr std::size_t kHeaderSize = kPropertiesSize + 8;
// The decoder allocates the window that the header asks for; the pack tool's streams use 8 MiB, and a header that asks
// for more than this is taken for damage rather than given gigabytes.
constexpr std::uint32_t kLargestDictionary = 64 * 1024 * 1024;

// The stream struct lives on the stack, so the deleter frees only what liblzma allocated inside
// it.
struct StreamEnd {
    void operator()(lzma_stream* stream) const { lzma_end(stream); }
};

} // namespace

LzmaDecoder::LzmaDecoder() : input_(kBlock), output_(kBlock) {}

bool LzmaDecoder::Decode(const std::string& inputPath, const std::string& outputPath,
                         const std::function<bool()>& stop) {
    const Engine::File input(inputPath, Engine::File::Mode::Read);
    Engine::File output(outputPath, Engine::File::Mode::Create);
    std::uint8_t header[kHeaderSize];
    if (input.ReadAt(0, header) != kHeaderSize) throw Engine::FormatError("{} is too short for LZMA.", inputPath);
    std::uint64_t sizeBits = 0;
    // The size is little-endian: 10 27 followed by six zero bytes gives 10000. Eight FF bytes give
    // -1, which stands for an unknown size.
    for (std::size_t i = 0; i < 8; ++i) sizeBits |= std::uint64_t{header[kPropertiesSize + i]} << (8 * i);
    const auto size = static_cast<std::int64_t>(sizeBits);
    if (size < -1) throw Engine::FormatError("{} gives no valid LZMA size.", inputPath);

    std::uint32_t dictionary = 0;
    // The dictionary size follows the first property byte, also little-endian: 00 00 80 00 gives
    // 8388608, or 8 MiB.
    for (std::size_t i = 0; i < 4; ++i) dictionary |= std::uint32_t{header[1 + i]} << (8 * i);
    if (dictionary > kLargestDictionary) {
        throw Engine::FormatError("{} asks for an LZMA dictionary of {} bytes, more than {}.", inputPath, dictionary,
                                  kLargestDictionary);
    }

    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    if (lzma_properties_decode(&filters[0], nullptr, header, kPropertiesSize) != LZMA_OK) {
        throw Engine::FormatError("{} has no valid LZMA properties.", inputPath);
    }
    // liblzma allocates the options with malloc when given no allocator, hence free.
    const std::unique_ptr<void, decltype(&free)> options(filters[0].options, &free);
    lzma_stream state = LZMA_STREAM_INIT;
    if (lzma_raw_decoder(&state, filters) != LZMA_OK) throw Engine::FormatError("{}: LZMA cannot start.", inputPath);
    const std::unique_ptr<lzma_stream, StreamEnd> stream(&state);

    std::int64_t readAt = kHeaderSize;
    std::int64_t written = 0;
    bool inputEnded = false;
    // With a known size the loop ends on the byte count, so no end marker is needed; a stated size
    // of 0 decodes nothing.
    while (size < 0 || written < size) {
        if (stop && stop()) return false;
        if (state.avail_in == 0 && !inputEnded) {
            const std::size_t count = input.ReadAt(readAt, input_);
            readAt += static_cast<std::int64_t>(count);
            // A short read marks the end of the file. If the data ends exactly on a block
            // boundary, the next read returns 0 and sets it.
            inputEnded = count < input_.size();
            state.next_in = input_.data();
            state.avail_in = count;
        }
        // Capping the room at the bytes still due keeps the output from exceeding the stated size.
        const std::size_t room = size < 0 ? output_.size()
                                          : static_cast<std::size_t>(std::min<std::int64_t>(
                                                size - written, static_cast<std::int64_t>(output_.size())));
        state.next_out = output_.data();
        state.avail_out = room;
        const lzma_ret result = lzma_code(&state, inputEnded && state.avail_in == 0 ? LZMA_FINISH : LZMA_RUN);
        const std::size_t produced = room - state.avail_out;
        output.WriteAt(written, std::span<const std::uint8_t>(output_.data(), produced));
        written += static_cast<std::int64_t>(produced);
        if (result == LZMA_STREAM_END) break;
        if (result != LZMA_OK)
            throw Engine::FormatError("{}: LZMA data is damaged ({}).", inputPath, static_cast<int>(result));
        // No output and no input left means no further progress; without this the loop would run
        // on.
        if (produced == 0 && inputEnded && state.avail_in == 0) break;
    }
    // Catches a stream that ended early, whether by its end marker or by running out of input.
    if (size >= 0 && written < size) {
        throw Engine::FormatError("{} ends after {} of its {} bytes.", inputPath, written, size);
    }
    return true;
}

} // namespace Tarn::Framework::Asset
