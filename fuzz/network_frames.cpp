// The frames of a byte session as a peer sends them, cut into receives of the sizes the input's first byte picks:
// they are decoded and delivered, or the decoder rejects the stream with an Engine error.

#include "engine/base/errors.h"
#include "network/lua/lua_byte_receiver.h"

#include <algorithm>
#include <span>

using Tarn::Framework::Network::Lua::ByteBuffer;
using Tarn::Framework::Network::Lua::LuaByteReceiver;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The pool of bodies is large, so one receiver serves every input, reset in between.
    static LuaByteReceiver receiver;
    static const bool listening = (receiver.Listen([](int, const ByteBuffer&) {}), true);
    (void)listening;
    receiver.Reset();
    const std::size_t chunk = 1 + data[0] % 64 * 16;
    std::span<const std::uint8_t> rest(data + 1, size - 1);
    try {
        while (!rest.empty()) {
            const std::size_t count = std::min(chunk, rest.size());
            receiver.Receive(rest.first(count), static_cast<int>(count));
            receiver.Update();
            rest = rest.subspan(count);
        }
    } catch (const Engine::Error&) {
    }
    receiver.Update();
    return 0;
}
