// An LZMA chunk as downloaded: it decodes into the output file, or the decoder throws FormatError.

#include "asset/lzma_decoder.h"
#include "engine/base/errors.h"

#include <unistd.h>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string folder = [] {
        char name[] = "/tmp/tarn-fuzz-lzma-XXXXXX";
        return std::string(mkdtemp(name));
    }();
    const std::string input = folder + "/in.lzma";
    const std::string output = folder + "/out";
    std::FILE* file = std::fopen(input.c_str(), "wb");
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    Tarn::Framework::Asset::LzmaDecoder decoder;
    try {
        decoder.Decode(input, output, [] { return false; });
    } catch (const Engine::FormatError&) {
    }
    return 0;
}
