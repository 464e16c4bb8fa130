/*
 * Takes LuaByteSession through connecting, failing, timing out, disconnecting and quitting against
 * real loopback sockets. Connects run in the background, while their results reach listeners only
 * when a frame is stepped, so the tests control when reports arrive. StepFrames and StepUntil take
 * the seconds that each frame lasts; 0 lets frames pass without moving the connect time-out. A
 * SessionProbe records the reports in order.
 */
#include "engine/scene/application.h"
#include "loopback_peer.h"
#include "network/lua/lua_byte_session.h"
#include "network/network_manager.h"
#include "session_probe.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

namespace Tarn::Framework::Network::Lua {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Testing::LoopbackPeer;
using Testing::SessionProbe;
using Testing::StepFrames;
using Testing::StepUntil;

TEST(Session, RefusesAnEmptyAddressAndASecondConnect) {
    LoopbackPeer peer;
    LuaByteSession session;
    // The bad address is refused before the state changes, so the session can still connect
    // afterwards.
    EXPECT_THROW(session.Connect("", peer.Port()), Engine::ArgumentError);
    EXPECT_EQ(session.State(), SessionState::Disconnected);

    session.Connect("127.0.0.1", peer.Port());
    // Refused before any frame has been stepped, and again below once the connection stands.
    EXPECT_THROW(session.Connect("127.0.0.1", peer.Port()), AlreadyConnectException);
    ASSERT_TRUE(StepUntil([&] { return session.IsConnected(); }, 0));
    EXPECT_THROW(session.Connect("127.0.0.1", peer.Port()), AlreadyConnectException);
}

// The connect succeeds on a worker; the first update after it tells the listeners, then the one-shot callback.
TEST(Session, ReportsAConnectionAtTheNextUpdate) {
    LoopbackPeer peer;
    LuaByteSession session;
    SessionProbe probe(session);
    int calls = 0;
    session.Connect("127.0.0.1", peer.Port(), [&](bool connected) {
        probe.events.push_back(connected ? "callback true" : "callback false");
        ++calls;
    });
    while (!session.IsConnected()) std::this_thread::yield();
    // The loop above steps no frame: the state has already changed to connected, but nobody has
    // been told.
    EXPECT_THAT(probe.events, IsEmpty());
    StepFrames(1, 0);
    EXPECT_THAT(probe.TakeEvents(), ElementsAre("connected", "callback true"));

    session.Disconnect();
    // Disconnect calls its listeners before it returns, so no frame is needed in between.
    EXPECT_THAT(probe.TakeEvents(), ElementsAre("disconnected"));
    ASSERT_TRUE(probe.Connect("127.0.0.1", peer.Port()));
    // The second connect brings its own callback through the probe. Had the first one been kept,
    // calls would be 2.
    EXPECT_EQ(calls, 1) << "a one-shot callback is called once";
}

TEST(Session, ConnectsOverIPv6AndByName) {
    LoopbackPeer peer("::1");
    LuaByteSession session;
    SessionProbe probe(session);
    ASSERT_TRUE(probe.Connect("::1", peer.Port()));
    session.Disconnect();
    // Drops the events of the first connection; AwaitEvent would otherwise find the old
    // "connected" and return at once.
    probe.TakeEvents();

    // The first address of the name's list is taken, of whichever family, so the peer listens on both.
    LoopbackPeer both("::1");
    if (!both.AlsoListenOn("127.0.0.1")) GTEST_SKIP() << "the port is taken on 127.0.0.1";
    session.Connect("localhost", both.Port());
    ASSERT_TRUE(probe.AwaitEvent("connected"));
    EXPECT_TRUE(session.IsConnected());
}

TEST(Session, ReportsAFailedConnectAndLogsWhy) {
    Testing::LogCapture log;
    LuaByteSession session;
    SessionProbe probe(session);
    EXPECT_FALSE(probe.Connect("127.0.0.1", Testing::ClosedPort()));
    EXPECT_THAT(probe.TakeEvents(), ElementsAre("failed"));
    EXPECT_EQ(session.State(), SessionState::Disconnected);
    EXPECT_THAT(log.Infos(), Contains(HasSubstr("refused")));

    // Ports just outside 0 to 65535 are reported as a failed connect through the callback, not
    // thrown like an empty address.
    for (const int port : {-1, 65536}) EXPECT_FALSE(probe.Connect("127.0.0.1", port)) << port;
}

// A peer whose backlog is full never answers; the attempt ends after more than 5 s of unscaled frame time.
TEST(Session, TimesOutAConnectAfterFiveSecondsOfFrames) {
    LoopbackPeer peer("127.0.0.1", 0);
    // Takes the one pending place that a backlog of 0 leaves. It isn't accepted until the end of
    // the test, so the next connect gets no answer.
    LuaByteSession filler;
    SessionProbe fillerProbe(filler);
    ASSERT_TRUE(fillerProbe.Connect("127.0.0.1", peer.Port()));

    LuaByteSession session;
    SessionProbe probe(session);
    std::vector<bool> results;
    session.Connect("127.0.0.1", peer.Port(), [&](bool connected) { results.push_back(connected); });
    // Ten frames of 0.5 s add up to 5.0 exactly, as 0.5 has no rounding error in binary. The limit
    // must be exceeded, so it takes the eleventh frame, at 5.5 s, to end the attempt.
    for (int frame = 0; frame < 10; ++frame) StepFrames(1, 0.5F);
    EXPECT_EQ(session.State(), SessionState::Connecting) << "5 s are not more than 5 s";
    // Caught by hand to compare the message too, which EXPECT_THROW can't do. The number in it is
    // the state while connecting.
    try {
        session.Disconnect();
        ADD_FAILURE() << "disconnected while connecting";
    } catch (const Engine::InvalidOperationError& error) {
        EXPECT_STREQ(error.what(), "Session try Disconnect state: 2");
    }
    StepFrames(1, 0.5F);
    EXPECT_EQ(session.State(), SessionState::Disconnected);
    EXPECT_THAT(probe.TakeEvents(), ElementsAre("failed"));
    // A list rather than a flag, so that a second call of the callback would show.
    EXPECT_THAT(results, ElementsAre(false));

    // Room in the backlog lets the dropped connect through, but the attempt is over.
    peer.Accept();
    // Twenty frames give a late success the chance to surface; neither the state nor the listeners
    // may react to it.
    StepFrames(20, 0);
    EXPECT_EQ(session.State(), SessionState::Disconnected);
    EXPECT_THAT(probe.events, IsEmpty());
}

TEST(Session, WarnsOfADisconnectWhenDisconnected) {
    Testing::LogCapture log;
    LuaByteSession session;
    SessionProbe probe(session);
    // Not an error: the call logs a warning, and the listeners hear nothing because no connection
    // ended.
    session.Disconnect();
    EXPECT_THAT(log.Warnings(), ElementsAre("Session already disconnected"));
    EXPECT_THAT(probe.events, IsEmpty());
}

TEST(Session, ReportsAPeerThatClosesAtOnceAfterTheConnect) {
    LoopbackPeer peer;
    LuaByteSession session;
    SessionProbe probe(session);
    session.Connect("127.0.0.1", peer.Port());
    // The peer closes before the test has stepped a frame, so the loss may be known before the
    // connect was reported. The listeners must still hear "connected" first.
    peer.Accept()->Close();
    ASSERT_TRUE(probe.AwaitEvent("lost"));
    EXPECT_THAT(probe.TakeEvents(), ElementsAre("connected", "lost: The peer closed the connection."));
    EXPECT_EQ(session.State(), SessionState::Disconnected);
}

// Quitting disconnects the connected sessions, in the order they were made, and stops the others without a word.
TEST(Session, QuitsAtOnceWhateverTheSessionsAreDoing) {
    LoopbackPeer peer;
    LoopbackPeer full("127.0.0.1", 0);
    std::vector<std::string> events;
    LuaByteSession first;
    LuaByteSession second;
    // The two texts tell a deliberate disconnect, which has no error, from a lost connection.
    // Quitting has to produce the first kind.
    first.ListenDisconnected(
        [&](const std::exception_ptr& error) { events.push_back(error ? "first lost" : "first"); });
    second.ListenDisconnected(
        [&](const std::exception_ptr& error) { events.push_back(error ? "second lost" : "second"); });
    first.Connect("127.0.0.1", peer.Port());
    second.Connect("127.0.0.1", peer.Port());
    ASSERT_TRUE(StepUntil([&] { return first.IsConnected() && second.IsConnected(); }, 0));
    // Held until the end of the test, because dropping it would close the peer's side and the
    // session could report a loss instead.
    const auto accepted = peer.Accept();

    // Nobody accepts at this peer and its backlog holds one connect, so further connects to it are
    // still waiting when the shutdown comes.
    LuaByteSession filler;
    filler.Connect("127.0.0.1", full.Port());
    LuaByteSession connecting;
    connecting.Connect("127.0.0.1", full.Port());
    // Connects by name, so the shutdown may also come while the name is being looked up.
    LuaByteSession resolving;
    resolving.Connect("localhost", peer.Port());
    // The pointer that New returns is gone after this line, yet the reference is used on the next
    // one: the session is kept alive elsewhere. It isn't touched after Shutdown.
    LuaByteSession& kept = *LuaByteSession::New();
    kept.Connect("127.0.0.1", full.Port());

    Engine::Application::Shutdown();
    EXPECT_THAT(events, ElementsAre("first", "second"));
    EXPECT_EQ(connecting.State(), SessionState::Disconnected);
    EXPECT_EQ(resolving.State(), SessionState::Disconnected);
}

TEST(NetworkManager, StepsEverySessionEveryFrame) {
    LoopbackPeer peer;
    // Holding only a weak pointer shows that the session lives on without the test owning it; lock
    // would return null otherwise.
    const std::weak_ptr<LuaByteSession> made = LuaByteSession::New();
    LuaByteSession& session = *made.lock();
    ASSERT_THAT(NetworkManager::Sessions(), Contains(&session));
    bool connected = false;
    session.Connect("127.0.0.1", peer.Port(), [&](bool result) { connected = result; });
    // The test never updates the session itself, so the callback can only come from the stepped
    // frames.
    EXPECT_TRUE(StepUntil([&] { return connected; }, 0));
}

} // namespace
} // namespace Tarn::Framework::Network::Lua
