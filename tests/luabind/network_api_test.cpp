/*
 * Drives the network script API from Lua, with a loopback peer where bytes or connections are
 * needed. A sender turns a body into a four-byte big-endian length followed by the bytes. A
 * receiver gathers such bytes and hands whole bodies to its listeners when it or its session is
 * updated. Waits step frames of zero length, so they do not use up the connect timeout, which
 * counts frame time.
 */
#include "network/lua/lua_byte_receiver.h"
#include "network_script.h"

#include <gmock/gmock.h>

namespace Testing {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

using NetworkApi = NetworkScript;

// `rawequal` bypasses `__eq`, so these checks demand the very same Lua object on both reads, not
// merely an equal one. The unconnected session returns nil from `GetSender` although its
// `LuaByteSender` exists.
TEST_F(NetworkApi, NamesTheClassesAsTheModulesHoldThem) {
    Run(R"(
        assert(Net.TCPSession and Net.Session and Net.Sender and Net.Receiver)
        assert(Net.Sender_int_int_Std_Pointer and Net.Receiver_int_Tarn_Framework_Network_Lua_ByteBuffer)
        assert(Net.Lua.LuaByteSender and Net.Lua.LuaByteReceiver)
        assert(Net.Lua.LuaByteReceiver.MSG_ID_LENGTH == 4 and Net.Lua.LuaByteReceiver.MSG_BODYLENGTH_LENGTH == 4)
        assert(session:GetSender() == nil)
        assert(rawequal(session:GetReceiver(), session.LuaByteReceiver))
        assert(rawequal(session.LuaByteSender, session.LuaByteSender))
        assert(session.IsConnected == false)
        assert(session.LuaByteSender:GetBuffer() ~= nil)
    )");
    EXPECT_THAT(Eval("session"), HasSubstr("LuaByteSession"));
}

TEST_F(NetworkApi, RefusesWrongArgumentsWithTheirTexts) {
    struct Case {
        const char* code;
        const char* error;
    };
    // `session:Disconnect(1)` counts as two arguments because the colon passes the session too.
    // `Connect(nil, 1)` gets past the argument match and fails later, on the empty address. The
    // texts are compared whole, so one changed word fails the test.
    const Case cases[] = {
        {"session:Connect('127.0.0.1')", "invalid arguments to method: Tarn.Framework.Network.Session.Connect"},
        {"session:Connect('127.0.0.1', 1, nil, 4)",
         "invalid arguments to method: Tarn.Framework.Network.Session.Connect"},
        {"session:Connect(nil, 1)", "The argument \"address\" must not be empty."},
        {"session:Disconnect(1)", "no overload for method takes '2' arguments"},
        {"ByteSession.New(1)", "invalid arguments to ctor method: Tarn.Framework.Network.Lua.LuaByteSession.New"},
        {"Net.Lua.LuaByteSender.New(1)",
         "invalid arguments to ctor method: Tarn.Framework.Network.Lua.LuaByteSender.New"},
        {"Net.Lua.LuaByteReceiver.New({})",
         "invalid arguments to ctor method: Tarn.Framework.Network.Lua.LuaByteReceiver.New"},
        {"session.OnConnected = function() end",
         "The event 'Tarn.Framework.Network.Session.OnConnected' can only appear on the left hand side of += or -= "
         "when used outside of the type 'Tarn.Framework.Network.Session'"},
        {"session.LuaByteReceiver.OnReceived = 1",
         "The event 'Tarn.Framework.Network.Receiver_int_Tarn_Framework_Network_Lua_ByteBuffer.OnReceived' can only "
         "appear on the left hand side of += or -= when used outside of the type "
         "'Tarn.Framework.Network.Receiver_int_Tarn_Framework_Network_Lua_ByteBuffer'"},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.code), c.error) << c.code;
}

// Counts and lengths from a script are checked against the string they describe before a byte is read, and a body
// must be a string.
TEST_F(NetworkApi, ReadsNoByteBeyondWhatAScriptGives) {
    Run(R"(
        receiver = Net.Lua.LuaByteReceiver.New()
        sender = Net.Lua.LuaByteSender.New()
    )");
    struct Case {
        const char* code;
        const char* error;
    };
    // The colon call finds the sender's own two-argument `Send`, so the counted form is reached
    // through its base class's table. The session is not connected, yet the argument errors come
    // out first. 12 is refused although Lua itself would turn a number into a string. The text for
    // 1e12 leaves out how the count is printed.
    const Case cases[] = {
        {"receiver:Receive('abcd', -1)", "-1 bytes from index 0 do not fit an array of 4"},
        {"receiver:Receive('abcd', 5)", "5 bytes from index 0 do not fit"},
        {"receiver:Receive('abcd', 1e12)", "do not fit an array of 4"},
        {"receiver:Receive(nil, 0)", "string expected, got nil"},
        {"session.LuaByteSender:Send(0, -1, 'abc')", "no overload for method takes '4' arguments"},
        {"Net.Sender_int_int_Std_Pointer.Send(session.LuaByteSender, 0, -1, 'abc')", "has no first -1 bytes"},
        {"Net.Sender_int_int_Std_Pointer.Send(session.LuaByteSender, 0, 4, 'abc')", "has no first 4 bytes"},
        {"Net.Sender_int_int_Std_Pointer.Send(session.LuaByteSender, 0, 1, {})", "string expected, got table"},
        {"Net.Sender_int_int_Std_Pointer.Send(sender, 0, 1, 'abc')", "The sender belongs to no session."},
        {"sender:Send(0, 'abc')", "The sender belongs to no session."},
        {"session.LuaByteSender:Send(0, nil)", "string expected, got nil"},
        {"session.LuaByteSender:Send(0, {})", "string expected, got table"},
        {"session.LuaByteSender:Send(0, true)", "string expected, got boolean"},
        {"session.LuaByteSender:Send(0, 12)", "string expected, got number"},
    };
    for (const Case& c : cases) EXPECT_THAT(ErrorOf(c.code), HasSubstr(c.error)) << c.code;

    // What was refused left the ring as it was: the next bytes decode from the start.
    Run(R"(
        got = {}
        receiver:Listen(function(id, body) got[#got + 1] = body end)
        receiver:Receive('\0\0\0\3abc\0\0\0\0--', 8)
        receiver:Receive('\0\0\0\0', 4)
        receiver:Update()
    )");
    // The first call takes 8 bytes: a length of 3, `abc` and one zero of the next length; the `--`
    // lies past the count. The second adds four zeros: three complete a length of 0, giving the
    // empty body, and one waits as the start of another frame.
    EXPECT_THAT(Strings("got"), ElementsAre("abc", ""));
}

TEST_F(NetworkApi, SendsAStringWholeWithAnyByteInIt) {
    LoopbackPeer peer;
    ASSERT_TRUE(Connect("127.0.0.1", peer.Port()));
    const auto connection = peer.Accept();
    Run(R"(
        assert(session.IsConnected)
        session.LuaByteSender:Send(7, 'abc')
        session.LuaByteSender:Send(0, 'a\0b')
        Net.Sender_int_int_Std_Pointer.Send(session.LuaByteSender, 0, 2, 'xyz')
        Net.Sender_int_int_Std_Pointer.Send(session.LuaByteSender, 0, 0, '')
    )");
    // The id 7 leaves no trace on the wire: a frame is only length and body, 4 + 3 bytes here. The
    // expected strings need explicit lengths because a C string would end at its first zero.
    EXPECT_EQ(connection->Receive(7), std::string("\0\0\0\3abc", 7));
    EXPECT_EQ(connection->Receive(7), std::string("\0\0\0\3a\0b", 7));
    // A count of 2 cuts `xyz` to `xy`, and a count of 0 still sends its length: 4 + 2 + 4 bytes.
    EXPECT_EQ(connection->Receive(10), std::string("\0\0\0\2xy\0\0\0\0", 10));
}

// A script may subscribe through the event tokens as well as through the Listen functions, and leave again.
TEST_F(NetworkApi, JoinsAndLeavesTheEventsThroughTokens) {
    // The port is joined on with `+` because the formatting overload of `Run` would read the
    // script's own braces as placeholders.
    LoopbackPeer peer;
    Run(R"(
        other = ByteSession.New()
        seen = {}
        function OnConnected(ok) seen[#seen + 1] = 'connected ' .. tostring(ok) end
        function OnReceived(id, body) seen[#seen + 1] = id .. ':' .. body end
        function OnDisconnected(e) seen[#seen + 1] = 'disconnected ' .. tostring(e) end
        other.OnConnected = other.OnConnected + OnConnected
        other.OnDisconnected = other.OnDisconnected + OnDisconnected
        local receiver = other:GetReceiver()
        receiver.OnReceived = receiver.OnReceived + OnReceived
        other:Connect('127.0.0.1', )" +
        std::to_string(peer.Port()) +
        R"(, function(ok) seen[#seen + 1] = 'once ' .. tostring(ok) end)
    )");
    ASSERT_TRUE(Await("seen", 2));
    const auto connection = peer.Accept();
    connection->Send(Frame("hi"));
    ASSERT_TRUE(Await("seen", 3));
    Run(R"(
        other.OnConnected = other.OnConnected - OnConnected
        other:Disconnect()
        other.OnDisconnected = other.OnDisconnected - OnDisconnected
    )");
    // `Disconnect` reports before it returns: no frame is stepped before the listener leaves, yet
    // its entry is there. The nil means that no error came with the disconnect.
    EXPECT_THAT(Strings("seen"), ElementsAre("connected true", "once true", "0:hi", "disconnected nil"));
    // A second disconnect only warns.
    Run("other:Disconnect()");
}

// A listener's error surfaces in the step that delivered the message; the next step delivers the rest.
TEST_F(NetworkApi, AListenersErrorSurfacesInTheUpdate) {
    // 13 bytes hold both frames, 4 + 3 and 4 + 2. The bad message is used up when its listener
    // fails, so the second update does not meet it again.
    Run(R"(
        receiver = Net.Lua.LuaByteReceiver.New()
        receiver:Listen(function(id, body) if body == 'bad' then error('refused ' .. body) end got = body end)
        receiver:Receive('\0\0\0\3bad\0\0\0\2ok', 13)
    )");
    EXPECT_THAT(ErrorOf("receiver:Update()"), HasSubstr("refused bad"));
    Run("receiver:Update()");
    EXPECT_EQ(Eval("got"), "ok");
}

} // namespace
} // namespace Testing

namespace Testing {
namespace {

TEST_F(NetworkApi, GivesTheSessionsErrorsToTheScript) {
    LoopbackPeer peer;
    EXPECT_EQ(ErrorOf("session.LuaByteSender:Send(0, 'early')"), "The session is not connected.");
    Run("sender = Net.Lua.LuaByteSender.New() sender:Init(session)");
    EXPECT_EQ(ErrorOf("sender:Send(0, 'early')"), "The session is not connected.");
    Run("session:Connect('127.0.0.1', {})", peer.Port());
    // No frame is stepped after the first `Connect`, so its attempt still stands when this one is
    // refused.
    EXPECT_EQ(ErrorOf("session:Connect('127.0.0.1', 1)"), "The session is connecting or connected already.");
}

// The network manager keeps and steps what `New` made, so a session whose script let go of it still reports.
TEST_F(NetworkApi, StepsAMadeSessionThatNoScriptKeeps) {
    LoopbackPeer peer;
    Run(R"(
        do
            local dropped = ByteSession.New()
            dropped:Connect('127.0.0.1', {}, function(ok) result = ok end)
        end
        collectgarbage()
    )",
        peer.Port());
    // `result` stays nil until the connect callback runs, and no script variable is left through
    // which the session could be stepped.
    ASSERT_TRUE(StepUntil([&] { return Eval("result") != "nil"; }, 0));
    EXPECT_EQ(Eval("result"), "true");
}

} // namespace
} // namespace Testing

namespace Testing {
namespace {

// While a session is connected its receive thread writes into the receiver's ring, so a script's bytes wait for the
// disconnect; a receiver of its own takes them at any time.
TEST_F(NetworkApi, FeedsAReceiverOnlyWhileNoThreadOfItsSessionDoes) {
    LoopbackPeer peer;
    ASSERT_TRUE(Connect("127.0.0.1", peer.Port()));
    const auto connection = peer.Accept();
    // The backslashes are doubled because this is an ordinary C++ literal and Lua must receive the
    // escapes; the raw string below needs no doubling.
    EXPECT_THAT(ErrorOf("session.LuaByteReceiver:Receive('\\0\\0\\0\\1x', 5)"),
                HasSubstr("takes no bytes from scripts"));
    Run(R"(
        session:Disconnect()
        session.LuaByteReceiver:Receive('\0\0\0\1y', 5)
        session:Update()
    )");
    // `Receive` only stores the bytes; `Update` hands the body to the listener. Had the refused
    // call left its frame behind, `x` would come first.
    EXPECT_THAT(Strings("messages"), ElementsAre("y"));
}

} // namespace
} // namespace Testing
