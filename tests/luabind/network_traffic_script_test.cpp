#include "engine/base/thread_pool.h"
#include "network/lua/lua_byte_receiver.h"
#include "network_script.h"

#include <gmock/gmock.h>

#include <thread>

namespace Testing {
namespace {

using Tarn::Framework::Network::Lua::LuaByteReceiver;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;

std::string StreamOf(const std::vector<std::string>& bodies) {
    std::string stream;
    for (const std::string& body : bodies) stream += Frame(body);
    return stream;
}

/// A session that a script made and connected to a peer on loopback.
class ScriptSession : public NetworkScript {
protected:
    void SetUp() override {
        NetworkScript::SetUp();
        ASSERT_TRUE(Connect("127.0.0.1", peer.Port()));
        connection = peer.Accept();
        Run("events = {}");
    }

    LoopbackPeer peer;
    std::unique_ptr<PeerConnection> connection;
};

TEST_F(ScriptSession, GetsFramesSplitAtEveryByte) {
    const std::vector<std::string> bodies = {"first", "", std::string("\0\0\0\1", 4), std::string(300, 'b')};
    connection->SendByteByByte(StreamOf(bodies));
    ASSERT_TRUE(Await("messages", 4));
    EXPECT_THAT(Strings("messages"), ElementsAreArray(bodies));
}

TEST_F(ScriptSession, GetsManyFramesThatArriveInOneRead) {
    std::vector<std::string> bodies;
    for (int i = 0; i < 2'000; ++i) bodies.push_back(std::to_string(i));
    connection->Send(StreamOf(bodies));
    ASSERT_TRUE(Await("messages", 2'000));
    EXPECT_THAT(Strings("messages"), ElementsAreArray(bodies));
    EXPECT_THAT(Strings("events"), testing::IsEmpty());
}

TEST_F(ScriptSession, CarriesTheEmptyAndTheLargestBodyBothWays) {
    std::string largest(LuaByteReceiver::kLargestBody, '\0');
    for (std::size_t i = 0; i < largest.size(); ++i) largest[i] = static_cast<char>(i * 7 % 251);
    connection->Send(Frame("") + Frame(largest) + Frame(""));
    ASSERT_TRUE(Await("messages", 3));
    const std::vector<std::string> messages = Strings("messages");
    EXPECT_EQ(messages[0], "");
    EXPECT_TRUE(messages[1] == largest) << "the largest body came out changed";
    EXPECT_EQ(messages[2], "");

    // The script sends back what it got, as one string and as the empty one.
    std::jthread reader([&] { EXPECT_TRUE(connection->Receive(largest.size() + 8) == Frame(largest) + Frame("")); });
    Run("session.LuaByteSender:Send(0, messages[2]) session.LuaByteSender:Send(0, messages[3])");
}

// A length outside 0 to 8,396,799 ends the connection with an error that the script gets; the frames before it are
// still delivered.
TEST_F(NetworkScript, ALengthOutOfRangeEndsTheConnection) {
    for (const std::int32_t length : {-1, 8'396'800}) {
        LoopbackPeer peer;
        Run("events, messages = {}, {}");
        ASSERT_TRUE(Connect("127.0.0.1", peer.Port()));
        const auto connection = peer.Accept();
        connection->Send(Frame("before") + LengthPrefix(length) + "rest");
        ASSERT_TRUE(Await("events", 2)) << length;
        EXPECT_THAT(Strings("events"), ElementsAre("connected", HasSubstr("outside 0 to 8396799")));
        EXPECT_THAT(Strings("messages"), ElementsAre("before"));
        EXPECT_EQ(Eval("session.IsConnected"), "false");
        EXPECT_EQ(connection->ReceiveUntilClosed(), "");
    }
}

TEST_F(NetworkScript, HearsOfARefusedConnect) {
    Run("session:Connect('127.0.0.1', {}, function(ok) once = ok end)", ClosedPort());
    ASSERT_TRUE(Await("events", 1));
    EXPECT_THAT(Strings("events"), ElementsAre("failed"));
    EXPECT_EQ(Eval("once"), "false");
    EXPECT_EQ(Eval("session.IsConnected"), "false");
}

// A peer whose backlog is full never answers; the attempt ends once more than 5 s of unscaled frame time have passed.
TEST_F(NetworkScript, TimesOutAConnectAfterFiveSecondsOfFrames) {
    LoopbackPeer full("127.0.0.1", 0);
    Run("filler = ByteSession.New() filler:Connect('127.0.0.1', {})", full.Port());
    ASSERT_TRUE(StepUntil([&] { return Eval("filler.IsConnected") == "true"; }, 0));

    Run("session:Connect('127.0.0.1', {}, function(ok) once = ok end)", full.Port());
    StepFrames(10, 0.5F);
    EXPECT_THAT(Strings("events"), testing::IsEmpty()) << "5 s are not more than 5 s";
    EXPECT_EQ(ErrorOf("session:Disconnect()"), "Session try Disconnect state: 2");
    StepFrames(1, 0.5F);
    EXPECT_THAT(Strings("events"), ElementsAre("failed"));
    EXPECT_EQ(Eval("once"), "false");

    // Room in the backlog lets the dropped connect through, but the attempt is over.
    full.Accept();
    StepFrames(20, 0);
    EXPECT_THAT(Strings("events"), ElementsAre("failed"));
    EXPECT_EQ(Eval("session.IsConnected"), "false");
}

// After a peer resets in the middle of a frame, the next connection decodes from its own first byte.
TEST_F(ScriptSession, ForgetsAFrameCutOffByAResetPeer) {
    connection->Send(Frame("whole") + Frame("never finished").substr(0, 7));
    ASSERT_TRUE(Await("messages", 1));
    connection->Reset();
    ASSERT_TRUE(Await("events", 1));
    EXPECT_THAT(Strings("events"), ElementsAre(HasSubstr("reset")));

    ASSERT_TRUE(Connect("127.0.0.1", peer.Port()));
    peer.Accept()->Send(Frame("fresh"));
    ASSERT_TRUE(Await("messages", 2));
    EXPECT_THAT(Strings("messages"), ElementsAre("whole", "fresh"));
}

// Each round the peer sends a frame and the start of another, which must be forgotten, and the script answers; every
// other round the peer goes on writing while the script disconnects, so that the old receive thread is busy when the
// next connect begins.
TEST_F(NetworkScript, ReconnectsAThousandTimesWithoutAStaleByteOrALeftoverThreadOrDescriptor) {
    constexpr int kRounds = 1'000;
    const std::string chatter = Frame("chatter");
    {
        // Whatever starts threads of its own on first use, in the process or its sanitizer, does so now.
        LoopbackPeer peer;
        Run("warm = ByteSession.New()");
        Run("warm:Connect('127.0.0.1', {})", peer.Port());
        ASSERT_TRUE(StepUntil([&] { return Eval("warm.IsConnected") == "true"; }, 0));
        Run("warm:Disconnect()");
    }
    Engine::ThreadPool::Join();
    const int descriptors = OpenDescriptors();
    const int threads = RunningThreads();
    {
        LoopbackPeer peer("::1");
        std::vector<std::string> rounds;
        for (int round = 0; round < kRounds; ++round) {
            ASSERT_TRUE(Connect("::1", peer.Port())) << round;
            const auto connection = peer.Accept();
            const std::string body = "round " + std::to_string(round);
            rounds.push_back(body);
            const bool chatty = round % 2 == 1;
            connection->Send(Frame(body) + (chatty ? chatter : Frame("cut off " + body).substr(0, 9)));
            Run("session.LuaByteSender:Send({}, '{}')", round, body);
            ASSERT_EQ(connection->Receive(body.size() + 4), Frame(body));
            ASSERT_TRUE(Await("messages", Count("messages") + 1));
            if (!chatty) {
                Run("session:Disconnect()");
                continue;
            }
            std::jthread talker([&] {
                try {
                    for (int i = 0; i < 200; ++i) connection->Send(chatter);
                } catch (const Engine::IoError&) {
                }
            });
            Run("session:Disconnect()");
        }
        StepFrames(1, 0);
        std::vector<std::string> delivered;
        for (const std::string& message : Strings("messages")) {
            if (message != "chatter") delivered.push_back(message);
        }
        EXPECT_EQ(delivered, rounds);
        EXPECT_THAT(Strings("events"), testing::Each(testing::AnyOf("connected", "disconnected")));
    }
    Engine::ThreadPool::Join();
    EXPECT_EQ(OpenDescriptors(), descriptors);
    EXPECT_EQ(RunningThreads(), threads);
}

// Quitting disconnects the connected sessions that scripts made and stops the others without a word, at once: the
// one that resolves a name and the one whose connect nobody answers wait for nothing.
TEST_F(NetworkScript, QuitsAtOnceWhateverTheScriptsSessionsAreDoing) {
    LoopbackPeer peer;
    LoopbackPeer full("127.0.0.1", 0);
    ASSERT_TRUE(Connect("127.0.0.1", peer.Port()));
    const auto accepted = peer.Accept();
    Run("filler = ByteSession.New() filler:Connect('127.0.0.1', {})", full.Port());
    ASSERT_TRUE(StepUntil([&] { return Eval("filler.IsConnected") == "true"; }, 0));
    // The look-up may finish, and its connect too, before the quit: that session is not watched.
    Run(R"(
        connecting = Watch(ByteSession.New())
        connecting:Connect('127.0.0.1', {0})
        resolving = ByteSession.New()
        resolving:Connect('localhost', {1})
    )",
        full.Port(), peer.Port());
    Engine::Application::Shutdown();
    EXPECT_THAT(Strings("events"), ElementsAre("connected", "disconnected"));
    EXPECT_EQ(Eval("connecting.IsConnected"), "false");
    EXPECT_EQ(Eval("resolving.IsConnected"), "false");
    EXPECT_EQ(accepted->ReceiveUntilClosed(), "");
}

// Every session has threads of its own while connected, so more sessions than the pool has threads all move bytes.
TEST_F(NetworkScript, ManySessionsAllMakeProgress) {
    constexpr int kSessions = 40;
    LoopbackPeer peer;
    Run(R"(
        sessions, got = {{}}, {{}}
        for i = 1, {0} do
            local s = ByteSession.New()
            s.LuaByteReceiver:Listen(function(id, body) got[#got + 1] = body end)
            s:Connect('127.0.0.1', {1})
            sessions[i] = s
        end
    )",
        kSessions, peer.Port());
    std::vector<std::unique_ptr<PeerConnection>> connections;
    for (int i = 0; i < kSessions; ++i) connections.push_back(peer.Accept());
    ASSERT_TRUE(StepUntil(
        [&] {
            return Eval(
                       "(function() for _, s in ipairs(sessions) do if not s.IsConnected then return false end end "
                       "return true end)()") == "true";
        },
        0));
    Run("for i, s in ipairs(sessions) do s.LuaByteSender:Send(0, string.rep(string.char(64 + i), 10000)) end");
    std::vector<std::jthread> echoes;
    for (const auto& connection : connections) {
        echoes.emplace_back([&connection] { connection->Send(connection->Receive(10'004)); });
    }
    ASSERT_TRUE(Await("got", kSessions));
    std::vector<std::string> expected;
    for (int i = 1; i <= kSessions; ++i) expected.emplace_back(10'000, static_cast<char>(64 + i));
    EXPECT_THAT(Strings("got"), testing::UnorderedElementsAreArray(expected));
}

} // namespace
} // namespace Testing
