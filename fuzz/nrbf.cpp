// The binary serialization stream of saved settings: any bytes give a tree or a FormatError.

#include "engine/base/nrbf.h"
#include "engine/base/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        Engine::Nrbf::Read(Engine::ByteView(data, size), "fuzz");
    } catch (const Engine::FormatError&) {
    }
    return 0;
}
