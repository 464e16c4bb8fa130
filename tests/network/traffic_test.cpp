#include "engine/base/thread_pool.h"
#include "loopback_peer.h"
#include "network/lua/lua_byte_session.h"
#include "session_probe.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

#include <thread>

namespace Tarn::Framework::Network::Lua {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;
using Testing::Frame;
using testing::HasSubstr;
using testing::IsEmpty;
using Testing::LengthPrefix;
using Testing::LoopbackPeer;
using Testing::PeerConnection;
using Testing::SessionProbe;
using Testing::StepFrames;

/// A session connected to a peer on loopback, with what it reports written down.
class Connected : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(probe.Connect(address, peer.Port()));
        connection = peer.Accept();
        probe.TakeEvents();
    }

    std::string address = "127.0.0.1";
    LoopbackPeer peer{address};
    LuaByteSession session;
    SessionProbe probe{session};
    std::unique_ptr<PeerConnection> connection;
};

std::string StreamOf(const std::vector<std::string>& bodies) {
    std::string stream;
    for (const std::string& body : bodies) stream += Frame(body);
    return stream;
}

TEST_F(Connected, DecodesFramesSentOneByteAtATime) {
    const std::vector<std::string> bodies = {"first", "", std::string("\0\0\0\1", 4), std::string(300, 'b')};
    connection->SendByteByByte(StreamOf(bodies));
    ASSERT_TRUE(probe.AwaitMessages(bodies.size()));
    EXPECT_THAT(probe.messages, ElementsAreArray(bodies));
}

TEST_F(Connected, DecodesManyFramesThatArriveTogether) {
    std::vector<std::string> bodies;
    for (int i = 0; i < 2'000; ++i) bodies.push_back(std::to_string(i));
    connection->Send(StreamOf(bodies));
    ASSERT_TRUE(probe.AwaitMessages(bodies.size()));
    EXPECT_THAT(probe.messages, ElementsAreArray(bodies));
}

TEST_F(Connected, CarriesTheEmptyAndTheLargestBodyBothWays) {
    std::string largest(LuaByteReceiver::kLargestBody, '\0');
    for (std::size_t i = 0; i < largest.size(); ++i) largest[i] = static_cast<char>(i * 7 % 251);
    connection->Send(Frame("") + Frame(largest) + Frame(""));
    ASSERT_TRUE(probe.AwaitMessages(3));
    EXPECT_EQ(probe.messages[0], "");
    EXPECT_TRUE(probe.messages[1] == largest) << "the largest body came out changed";
    EXPECT_EQ(probe.messages[2], "");

    std::jthread reader([&] { EXPECT_TRUE(connection->Receive(largest.size() + 8) == Frame(largest) + Frame("")); });
    session.LuaByteSender().Send(0, largest);
    session.LuaByteSender().Send(0, "");
}

// Sending on towards a peer that has gone is an error of the connection, reported at the next update, and never a
// signal that ends the process.
TEST_F(Connected, WritingToAPeerThatHasGoneIsAReportedError) {
    connection->Reset();
    const std::string body(1 << 20, 'w');
    // The session learns of the loss only in its update, so until then it keeps sending into the dead socket.
    for (int i = 0; i < 8; ++i) session.LuaByteSender().Send(0, body);
    ASSERT_TRUE(probe.AwaitEvent("lost"));
    EXPECT_EQ(session.State(), SessionState::Disconnected);
}

// A length outside 0 to 8,396,799 ends the connection; the frames before it are still delivered, after the loss.
TEST(Framing, ALengthOutOfRangeEndsTheConnection) {
    for (const std::int32_t length : {-1, 8'396'800}) {
        Testing::LogCapture log;
        LoopbackPeer peer;
        LuaByteSession session;
        SessionProbe probe(session);
        ASSERT_TRUE(probe.Connect("127.0.0.1", peer.Port()));
        probe.TakeEvents();
        const auto connection = peer.Accept();
        connection->Send(Frame("before") + LengthPrefix(length) + "rest");
        ASSERT_TRUE(probe.AwaitEvent("lost")) << length;
        EXPECT_THAT(probe.events, ElementsAre(HasSubstr("outside 0 to 8396799")));
        EXPECT_THAT(probe.messages, ElementsAre("before"));
        EXPECT_EQ(session.State(), SessionState::Disconnected);
        EXPECT_THAT(log.Errors(), Contains("decode error, msg format wrong"));
        EXPECT_EQ(connection->ReceiveUntilClosed(), "");
    }
}

// After a peer resets in the middle of a frame, the next connection decodes from its own first byte.
TEST_F(Connected, ForgetsAFrameCutOffByAResetPeer) {
    connection->Send(Frame("whole") + Frame("never finished").substr(0, 7));
    ASSERT_TRUE(probe.AwaitMessages(1));
    connection->Reset();
    ASSERT_TRUE(probe.AwaitEvent("lost"));
    EXPECT_THAT(probe.TakeEvents(), ElementsAre(HasSubstr("reset")));

    ASSERT_TRUE(probe.Connect(address, peer.Port()));
    const auto next = peer.Accept();
    next->Send(Frame("fresh"));
    ASSERT_TRUE(probe.AwaitMessages(2));
    EXPECT_THAT(probe.messages, ElementsAre("whole", "fresh"));
}

TEST(Framing, KeepsMessagesQueuedAcrossAReconnectUntilAListenerComes) {
    LoopbackPeer peer;
    LuaByteSession session;
    bool connected = false;
    session.Connect("127.0.0.1", peer.Port(), [&](bool result) { connected = result; });
    ASSERT_TRUE(Testing::StepUntil([&] { return connected; }, 0));
    peer.Accept()->Send(Frame("one") + Frame("two"));
    ASSERT_TRUE(Testing::StepUntil([&] { return session.LuaByteReceiver().QueueCount() == 2; }, 0));
    session.Disconnect();
    connected = false;
    session.Connect("127.0.0.1", peer.Port(), [&](bool result) { connected = result; });
    ASSERT_TRUE(Testing::StepUntil([&] { return connected; }, 0));

    SessionProbe probe(session);
    peer.Accept()->Send(Frame("three"));
    ASSERT_TRUE(probe.AwaitMessages(3));
    EXPECT_THAT(probe.messages, ElementsAre("one", "two", "three"));
}

// Each round the peer sends a frame of its own and then the start of one more, which the session must forget: no byte
// of one connection may show up in the next. Every other round the peer goes on writing frames while the session
// disconnects, so that the old receive thread is busy when the next connect begins; frames that it decoded in time
// are delivered later, whole.
TEST(Framing, ReconnectsAThousandTimesWithoutAStaleByteOrALeftoverThreadOrDescriptor) {
    constexpr int kRounds = 1'000;
    const std::string chatter = Frame("chatter");
    {
        // Whatever starts threads of its own on first use, in the process or its sanitizer, does so now.
        LoopbackPeer peer;
        LuaByteSession session;
        SessionProbe probe(session);
        ASSERT_TRUE(probe.Connect("127.0.0.1", peer.Port()));
    }
    Engine::ThreadPool::Join();
    const int descriptors = Testing::OpenDescriptors();
    const int threads = Testing::RunningThreads();
    {
        LoopbackPeer peer("::1");
        LuaByteSession session;
        SessionProbe probe(session);
        std::vector<std::string> rounds;
        for (int round = 0; round < kRounds; ++round) {
            ASSERT_TRUE(probe.Connect("::1", peer.Port())) << round;
            const auto connection = peer.Accept();
            const std::string body = "round " + std::to_string(round);
            rounds.push_back(body);
            const bool chatty = round % 2 == 1;
            connection->Send(Frame(body) + (chatty ? chatter : Frame("cut off " + body).substr(0, 9)));
            session.LuaByteSender().Send(round, body);
            ASSERT_EQ(connection->Receive(body.size() + 4), Frame(body));
            ASSERT_TRUE(probe.AwaitMessages(probe.messages.size() + 1));
            if (!chatty) {
                session.Disconnect();
                continue;
            }
            std::jthread talker([&] {
                try {
                    for (int i = 0; i < 200; ++i) connection->Send(chatter);
                } catch (const Engine::IoError&) {
                }
            });
            session.Disconnect();
        }
        StepFrames(1, 0);
        std::vector<std::string> delivered;
        for (const std::string& message : probe.messages) {
            if (message != "chatter") delivered.push_back(message);
        }
        EXPECT_EQ(delivered, rounds);
        EXPECT_THAT(probe.events, testing::Each(testing::AnyOf("connected", "disconnected")));
    }
    Engine::ThreadPool::Join();
    EXPECT_EQ(Testing::OpenDescriptors(), descriptors);
    EXPECT_EQ(Testing::RunningThreads(), threads);
}

// Every session has two threads of its own while connected, so many sessions move bytes side by side.
TEST(Framing, ManySessionsAllMakeProgress) {
    constexpr int kSessions = 40;
    LoopbackPeer peer;
    std::vector<std::unique_ptr<LuaByteSession>> sessions;
    std::vector<std::unique_ptr<SessionProbe>> probes;
    for (int i = 0; i < kSessions; ++i) {
        sessions.push_back(std::make_unique<LuaByteSession>());
        probes.push_back(std::make_unique<SessionProbe>(*sessions.back()));
        sessions.back()->Connect("127.0.0.1", peer.Port());
    }
    std::vector<std::unique_ptr<PeerConnection>> connections;
    for (int i = 0; i < kSessions; ++i) connections.push_back(peer.Accept());
    ASSERT_TRUE(Testing::StepUntil(
        [&] { return std::all_of(sessions.begin(), sessions.end(), [](const auto& s) { return s->IsConnected(); }); },
        0));

    // Each session sends its number; the peer echoes each frame back on the same connection, in a thread per
    // connection, while none of them has been read yet.
    for (int i = 0; i < kSessions; ++i) sessions[i]->LuaByteSender().Send(0, std::string(10'000, char('A' + i % 26)));
    std::vector<std::jthread> echoes;
    for (const auto& connection : connections) {
        echoes.emplace_back([&connection] { connection->Send(connection->Receive(10'004)); });
    }
    for (int i = 0; i < kSessions; ++i) {
        ASSERT_TRUE(probes[i]->AwaitMessages(1)) << i;
        EXPECT_EQ(probes[i]->messages[0], std::string(10'000, char('A' + i % 26)));
    }
}

} // namespace
} // namespace Tarn::Framework::Network::Lua
