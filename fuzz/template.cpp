// A template from JSON text: it builds a scene object, or throws FormatError and leaves nothing behind.

#include "engine/scene/template.h"
#include "engine/base/errors.h"
#include "engine/base/json.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const Engine::Json json =
            Engine::Json::Parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
        Engine::LoadTemplate(json);
    } catch (const Engine::FormatError&) {
    }
    return 0;
}
