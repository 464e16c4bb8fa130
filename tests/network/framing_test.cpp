/*
 * Tests the framing in both directions. Most receiver tests hand frames straight to a
 * LuaByteReceiver with no socket involved: Receive cuts the bytes into messages and queues them,
 * and Update then passes them to the listeners. The sender tests go through a LuaByteSession
 * connected to a loopback peer and compare the raw bytes that arrive. A frame is a 4-byte length,
 * most significant byte first, followed by the body.
 */
#include "loopback_peer.h"
#include "network/lua/lua_byte_receiver.h"
#include "network/lua/lua_byte_sender.h"
#include "network/lua/lua_byte_session.h"
#include "session_probe.h"

#include <gmock/gmock.h>

#include <stdexcept>

namespace Tarn::Framework::Network::Lua {
namespace {

using testing::ElementsAre;
using Testing::Frame;
using testing::IsEmpty;
using Testing::LengthPrefix;

// The span points into the text without copying it, so the text has to outlive the call. A
// temporary such as Frame("a") does, since it lives to the end of the full expression.
std::span<const std::uint8_t> BytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

void Feed(LuaByteReceiver& receiver, std::string_view bytes) {
    receiver.Receive(BytesOf(bytes), static_cast<int>(bytes.size()));
}

// The listener captures this, so the object must stay in place for as long as the receiver is
// updated. Bodies are copied into strings of their own, zero bytes included.
struct Collected {
    explicit Collected(LuaByteReceiver& receiver) {
        receiver.Listen([this](int id, const ByteBuffer& body) {
            ids.push_back(id);
            bodies.emplace_back(body.Text());
        });
    }

    std::vector<int> ids;
    std::vector<std::string> bodies;
};

TEST(LuaByteReceiver, DecodesAStreamCutAtAnyPoint) {
    // The explicit size 3 is needed because a plain literal would end at its first zero byte. The
    // body of 300 bytes needs two length bytes: 300 is 0x012C, sent as 00 00 01 2C.
    const std::vector<std::string> bodies = {"abc", "", std::string("\0\1\0", 3), std::string(300, 'x'), "z"};
    std::string stream;
    for (const std::string& body : bodies) stream += Frame(body);

    // The bodies hold 307 bytes and the five prefixes 20, so the stream has 327. Pieces of 1 cut
    // every prefix and body apart, pieces of 327 bring everything in one call, and substr shortens
    // the last piece where the division leaves a rest.
    for (std::size_t piece = 1; piece <= stream.size(); ++piece) {
        LuaByteReceiver receiver;
        Collected collected(receiver);
        for (std::size_t at = 0; at < stream.size(); at += piece)
            Feed(receiver, std::string_view(stream).substr(at, piece));
        receiver.Update();
        EXPECT_EQ(collected.bodies, bodies) << "pieces of " << piece;
        EXPECT_THAT(collected.ids, testing::Each(0));
    }
}

TEST(LuaByteReceiver, RefusesLengthsOutsideItsLargestBody) {
    // The values lie just outside both ends of the range and at the extremes of the type. Only the
    // prefix is fed, so the refusal can't wait for a body.
    for (const std::int32_t length : {-1, INT32_MIN, LuaByteReceiver::kLargestBody + 1, INT32_MAX}) {
        LuaByteReceiver receiver;
        Collected collected(receiver);
        Feed(receiver, Frame("before"));
        EXPECT_THROW(Feed(receiver, LengthPrefix(length)), Engine::FormatError) << length;
        // The message completed before the bad length is still queued and gets delivered.
        receiver.Update();
        EXPECT_THAT(collected.bodies, ElementsAre("before"));
    }
    EXPECT_EQ(LuaByteReceiver::MSG_ID_LENGTH, 4);
    EXPECT_EQ(LuaByteReceiver::MSG_BODYLENGTH_LENGTH, 4);
}

TEST(LuaByteReceiver, RefusesACountBeyondTheBytes) {
    LuaByteReceiver receiver;
    const std::string bytes = Frame("ab");
    // Frame("ab") has 4 + 2 = 6 bytes, so 7 is the first count that is too large.
    EXPECT_THROW(receiver.Receive(BytesOf(bytes), 7), Engine::IndexError);
    EXPECT_THROW(receiver.Receive(BytesOf(bytes), -1), Engine::IndexError);
    Collected collected(receiver);
    // The refused calls must not have consumed anything: bytes left over from them would come
    // ahead of this frame and spoil the single "ab".
    receiver.Receive(BytesOf(bytes), 6);
    receiver.Update();
    EXPECT_THAT(collected.bodies, ElementsAre("ab"));
}

TEST(LuaByteReceiver, KeepsMessagesUntilAListenerComes) {
    LuaByteReceiver receiver;
    Feed(receiver, Frame("one") + Frame("two"));
    receiver.Update();
    EXPECT_EQ(receiver.QueueCount(), 2);
    // Two complete messages are waiting here. Reset leaves them in the queue, and "three" lines up
    // behind them.
    receiver.Reset();
    Feed(receiver, Frame("three"));

    Collected collected(receiver);
    receiver.Update();
    EXPECT_THAT(collected.bodies, ElementsAre("one", "two", "three"));
}

TEST(LuaByteReceiver, ResetForgetsAFrameCutOff) {
    LuaByteReceiver receiver;
    Collected collected(receiver);
    // Frame("cut off") has 4 + 7 = 11 bytes, of which 6 arrive: the prefix and "cu". Without the
    // Reset the receiver would take the next 5 bytes, the prefix of "fresh" and its "f", as the
    // rest of that body.
    Feed(receiver, Frame("whole") + Frame("cut off").substr(0, 6));
    receiver.Reset();
    Feed(receiver, Frame("fresh"));
    receiver.Update();
    EXPECT_THAT(collected.bodies, ElementsAre("whole", "fresh"));
}

TEST(LuaByteReceiver, GivesEveryMessageToEveryListenerAndStopsAtOneThatThrows) {
    LuaByteReceiver receiver;
    std::vector<std::string> calls;
    // Kept under a name because the same handler is needed again to remove it with -= below.
    const LuaByteReceiver::Handler first = [&](int, const ByteBuffer& body) {
        calls.push_back("first " + std::string(body.Text()));
        if (body.Text() == "bad") throw std::runtime_error("listener failed");
    };
    receiver.Listen(first);
    receiver.Listen([&](int, const ByteBuffer& body) { calls.push_back("second " + std::string(body.Text())); });
    Feed(receiver, Frame("a") + Frame("bad") + Frame("c"));

    // The exception leaves Update in the middle of the queue: the second listener doesn't get
    // "bad", and "c" stays queued. The next Update goes on with "c" and doesn't repeat "bad".
    EXPECT_THROW(receiver.Update(), std::runtime_error);
    EXPECT_THAT(calls, ElementsAre("first a", "second a", "first bad"));
    calls.clear();
    receiver.Update();
    EXPECT_THAT(calls, ElementsAre("first c", "second c"));

    calls.clear();
    receiver.OnReceived -= first;
    Feed(receiver, Frame("d"));
    receiver.Update();
    EXPECT_THAT(calls, ElementsAre("second d"));
}

TEST(LuaByteSender, RefusesWhatItCannotSend) {
    LuaByteSender alone;
    EXPECT_THROW(alone.Send(1, "abc"), Engine::InvalidOperationError);

    LuaByteSession session;
    const std::uint8_t body[] = {1, 2};
    // The session isn't connected either, yet the argument error is what comes out, so arguments
    // are checked before the connection state.
    EXPECT_THROW(session.LuaByteSender().Send(1, -1, body), Engine::ArgumentError);
    EXPECT_THROW(session.LuaByteSender().Send(1, 2, nullptr), Engine::ArgumentError);
    EXPECT_THROW(session.LuaByteSender().Send(1, "abc"), SessionDisconnectException);
    EXPECT_EQ(session.GetSender(), nullptr);
    EXPECT_EQ(session.GetReceiver(), &session.LuaByteReceiver());
}

// The id stays off the wire; bodies go out whole, zero bytes and all, and empty ones as a bare length.
TEST(LuaByteSender, FramesBodiesOnTheWire) {
    Testing::LoopbackPeer peer;
    LuaByteSession session;
    Testing::SessionProbe probe(session);
    ASSERT_TRUE(probe.Connect("127.0.0.1", peer.Port()));
    const auto connection = peer.Accept();

    const std::string large(2'000, 'L');
    session.LuaByteSender().Send(7, "abc");
    session.LuaByteSender().Send(8, "");
    session.LuaByteSender().Send(9, std::string("\0x\0", 3));
    session.LuaByteSender().Send(10, large);
    session.LuaByteSender().Send(11, "def");
    // TCP keeps no message boundaries, so each Receive asks for one frame's exact size, 4 + 3 = 7
    // here. An id or any other extra byte on the wire would shift all the comparisons that follow.
    EXPECT_EQ(connection->Receive(7), std::string("\0\0\0\3abc", 7));
    EXPECT_EQ(connection->Receive(4), std::string(4, '\0'));
    EXPECT_EQ(connection->Receive(7), std::string("\0\0\0\3\0x\0", 7));
    EXPECT_EQ(connection->Receive(2'004), Frame(large));
    EXPECT_EQ(connection->Receive(7), Frame("def"));
}

// A frame written while disconnected stays in the ring until the next connect forgets it.
TEST(LuaByteSender, AFrameSentWhileDisconnectedNeverGoesOut) {
    Testing::LoopbackPeer peer;
    LuaByteSession session;
    Testing::SessionProbe probe(session);
    ASSERT_TRUE(probe.Connect("127.0.0.1", peer.Port()));
    auto first = peer.Accept();
    session.Disconnect();
    EXPECT_THROW(session.LuaByteSender().Send(1, "stale"), SessionDisconnectException);
    // Empty means that no byte of "stale" reached the first connection before it closed.
    EXPECT_EQ(first->ReceiveUntilClosed(), "");

    ASSERT_TRUE(probe.Connect("127.0.0.1", peer.Port()));
    const auto second = peer.Accept();
    session.LuaByteSender().Send(1, "fresh");
    // "stale" and "fresh" are equally long, so a leftover frame would fill these 9 bytes and show
    // up as the wrong text.
    EXPECT_EQ(second->Receive(9), Frame("fresh"));
}

} // namespace
} // namespace Tarn::Framework::Network::Lua
