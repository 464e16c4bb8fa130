/*
 * Takes Lua functions into native delegates and events and checks their identity, conversions,
 * errors and lifetime. The fixture registers the callback signatures, binds Session and puts one
 * shared instance into the Lua global `session`, so a test can act on it from either side. Reading
 * an event in a script gives a token; adding or subtracting a callback notes the operation in it,
 * and assigning it back carries that out.
 */
#include "engine/scene/scene_object.h"
#include "script_fixture.h"

#include <thread>

namespace Engine::Script {
namespace {

using Testing::ScriptTest;

struct Session {
    Event<bool> OnConnected;
    static inline Event<std::string> OnLoad;
    Delegate<int(int, int)> compare;
    std::vector<int> seen;

    void Connect(bool result) { OnConnected(result); }
    void Keep(Delegate<int(int, int)> callback) { compare = std::move(callback); }
    int Compare(int a, int b) const { return compare(a, b); }
};

/// Notes that it was destroyed, so that a test can tell the native frames were left by unwinding.
struct Guard {
    explicit Guard(bool& flag) : released(flag) {}
    ~Guard() { released = true; }
    bool& released;
};

class CallbacksTest : public ScriptTest {
protected:
    void SetUp() override {
        // Plain functions can be passed for these two signatures. The next two calls also give
        // scripts a constructor to call by name, such as Tarn.LoadHandler.
        RegisterCallback<void(bool)>(L(), "Action_bool");
        RegisterCallback<int(int, int)>(L(), "Comparison_int");
        AddCallbackConstructor<void(std::string)>(Globals().Sub("Tarn"), "LoadHandler");
        AddCallbackConstructor<bool(int)>(Globals().Sub("Std"), "Predicate_int");
        Globals()
            .Sub("Net")
            .Class<Session>("Session")
            .Method("Connect", &Session::Connect)
            .Method("Keep", &Session::Keep)
            .Method("Compare", &Session::Compare)
            .Event("OnConnected", &Session::OnConnected)
            .StaticEvent("OnLoad", &Session::OnLoad);
        Stack<std::shared_ptr<Session>>::Push(L(), session);
        lua_setglobal(L(), "session");
    }

    // The event is static and outlasts the test; a handler left in it would still be called by the
    // next one.
    void TearDown() override { Session::OnLoad.Clear(); }

    std::shared_ptr<Session> session = std::make_shared<Session>();
};

TEST_F(CallbacksTest, AnEventIsJoinedAndLeftThroughTokens) {
    Run(R"(
        calls = 0
        function OnConnected(ok) if ok then calls = calls + 1 end end
        session.OnConnected = session.OnConnected + OnConnected
    )");
    session->Connect(true);
    // This makes a second callback from the same function. It must equal the first for the event
    // to find and remove it, after which the event is empty and the count stays at 1.
    Run("session.OnConnected = session.OnConnected - OnConnected");
    session->Connect(true);
    EXPECT_EQ(Eval("calls"), "1");
    EXPECT_FALSE(session->OnConnected);
}

// Equality depends on the function and its self table, not on the callback object: b removes what
// a added, while the same function with a table is a different callback.
TEST_F(CallbacksTest, TheSameFunctionMakesEqualCallbacks) {
    Run(R"(
        function f(s) end
        a = Tarn.LoadHandler(f)
        b = Tarn.LoadHandler(f)
        assert(a == b and not rawequal(a, b))
        assert(Tarn.LoadHandler(f, {}) ~= a)
        Net.Session.OnLoad = Net.Session.OnLoad + a
        Net.Session.OnLoad = Net.Session.OnLoad - b
    )");
    EXPECT_FALSE(Session::OnLoad);
}

TEST_F(CallbacksTest, AnEventOnlyTakesTokens) {
    const std::string misuse =
        "The event 'Net.Session.OnConnected' can only appear on the left hand side of += or -= when used outside of "
        "the type 'Net.Session'";
    EXPECT_EQ(ErrorOf("session.OnConnected = function() end"), misuse);
    EXPECT_EQ(ErrorOf("session.OnConnected = nil"), misuse);
    EXPECT_EQ(ErrorOf("session.OnConnected = 3"), misuse);
    // Another bound object is refused for its type, so the message differs from the one for
    // functions, nil and numbers.
    EXPECT_THAT(ErrorOf("session.OnConnected = session"), testing::HasSubstr("EventToken expected"));
    // A token that carries no operation changes nothing.
    Run("session.OnConnected = session.OnConnected");
    EXPECT_FALSE(session->OnConnected);
}

TEST_F(CallbacksTest, ACallbackConstructorTakesAFunctionAndASelfTable) {
    Run(R"(
        local owner = { name = 'owner' }
        function owner.Take(self, path) got = (self and self.name or 'none') .. ':' .. path end
        Net.Session.OnLoad = Net.Session.OnLoad + Tarn.LoadHandler(owner.Take, owner)
    )");
    Session::OnLoad("a/b");
    EXPECT_EQ(Eval("got"), "owner:a/b");
    // Without this the first handler would also run on the next call and write to `got`.
    Session::OnLoad.Clear();
    // An explicit nil still counts as self: the function is called with nil and "c". If it were
    // dropped, "c" would arrive as the first parameter.
    Run("Net.Session.OnLoad = Net.Session.OnLoad + Tarn.LoadHandler(function(s, p) got = tostring(s) .. p end, nil)");
    Session::OnLoad("c");
    EXPECT_EQ(Eval("got"), "nilc");
    EXPECT_EQ(ErrorOf("Tarn.LoadHandler(1)"), "function expected, got number");
    EXPECT_EQ(ErrorOf("Tarn.LoadHandler(print, 1)"), "table expected, got number");
}

TEST_F(CallbacksTest, NilGivesTheSharedCallbackThatDoesNothing) {
    Run("nothing = Std.Predicate_int(nil) again = Std.Predicate_int(nil)");
    EXPECT_EQ(Eval("rawequal(nothing, again) or nothing == again"), "true");
    // With nothing to call, the result is the default of its type, false for bool.
    EXPECT_EQ(Eval("nothing(5)"), "false");
}

TEST_F(CallbacksTest, ResultsAreConvertedAndCheckedAsTheSignatureSays) {
    // Results are cut toward zero, so 1.7 gives 1 and -1.7 gives -1, where rounding down would
    // give -2. A table is accepted as a function's result only until the call, which is where the
    // conversion fails.
    Run("session:Keep(function(a, b) return 1.7 end)");
    EXPECT_EQ(session->Compare(1, 2), 1);
    Run("session:Keep(function(a, b) return -1.7 end)");
    EXPECT_EQ(session->Compare(1, 2), -1);
    Run("session:Keep(function(a, b) return {} end)");
    EXPECT_THROW(session->Compare(1, 2), InvalidCastError);
    Run("session:Keep(nil)");
    EXPECT_FALSE(session->compare);
    EXPECT_EQ(ErrorOf("session:Keep(42)"), "function expected, got number");
}

TEST_F(CallbacksTest, BytesReachAScriptAsAStringOfTheirLength) {
    RegisterCallback<void(int, ByteView)>(L(), "Action_int_bytes");
    Run("function Receive(id, body) got = id .. ':' .. #body .. ':' .. body:byte(2) end");
    lua_getglobal(L(), "Receive");
    // Read leaves the function on the stack, so it has to be popped separately.
    const auto receive = Stack<Delegate<void(int, ByteView)>>::Read(L(), -1);
    lua_pop(L(), 1);
    const std::vector<std::uint8_t> buffer{7, 0, 9, 9, 9};
    // Only 7, 0 and 9 are passed out of five bytes. The script sees length 3 and a second byte of
    // 0, so a zero does not end the string.
    receive(3, ByteView(buffer).first(3));
    EXPECT_EQ(Eval("got"), "3:3:0");
}

TEST_F(CallbacksTest, AnUnregisteredSignatureIsAScriptError) {
    struct Odd {
        void Take(Delegate<void(double, double)>) {}
    };
    // Binding the method succeeds; the missing signature shows only when a script passes a
    // function for it.
    Globals().Class<Odd>("Odd").Constructor<>().Method("Take", &Odd::Take);
    EXPECT_THAT(ErrorOf("Odd.New():Take(function() end)"), testing::HasSubstr("not register"));
}

// Lua calls native code, which calls Lua, which calls native code that throws: every native frame on the way is left
// by unwinding, the error reaches the outer script with its message, and the native exception stays its cause.
TEST_F(CallbacksTest, ErrorsCrossNestedCallbacksAndLeaveNothingBehind) {
    // The flags are static because the member functions of a local struct cannot use the automatic
    // variables around it.
    static bool innerReleased = false;
    static bool outerReleased = false;
    struct Nest {
        static void Fail() {
            const Guard guard(innerReleased);
            throw IndexError("deep failure");
        }
        static int Call(const Delegate<int(int, int)>& callback) {
            const Guard guard(outerReleased);
            // Owns heap memory that would leak if an error jumped over this frame instead of
            // unwinding it.
            const std::vector<int> held(100, 1);
            return callback(1, 2) + held[0];
        }
    };
    Globals().Library("Nest").Function("Fail", &Nest::Fail).Function("Call", &Nest::Call);
    const std::string message = ErrorOf(R"(
        Nest.Call(function(a, b) Nest.Fail() return 0 end)
    )");
    EXPECT_EQ(message, "deep failure");
    EXPECT_TRUE(innerReleased);
    EXPECT_TRUE(outerReleased);

    // From native code the same error carries the script's stack and the native cause.
    Run("function Outer() Nest.Call(function() Nest.Fail() end) end");
    lua_getglobal(L(), "Outer");
    try {
        // Outer is called with no arguments and no results. The failed call must remove both the
        // function and the error value, which the stack check at the end confirms.
        ProtectedCall(L(), 0, 0);
        FAIL() << "no error";
    } catch (const ScriptError& error) {
        EXPECT_EQ(error.Message(), "deep failure");
        EXPECT_THAT(error.Traceback(), testing::HasSubstr("in function 'Call'"));
        ASSERT_TRUE(error.Cause());
        // The cause keeps its native type, although the error passed through Lua code on the way.
        EXPECT_THROW(std::rethrow_exception(error.Cause()), IndexError);
    }
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(CallbacksTest, ACallbackOutlivesItsStateAsAnError) {
    Delegate<int(int, int)> kept;
    {
        // The delegate is declared outside this block, so it is still there when the state closes.
        // Calling it works before that and throws afterwards instead of reaching into a closed
        // state.
        LuaState other;
        RegisterCallback<int(int, int)>(other.Get(), "Comparison_int");
        other.Run("function f(a, b) return a + b end");
        lua_getglobal(other.Get(), "f");
        kept = Stack<Delegate<int(int, int)>>::Read(other.Get(), -1);
        EXPECT_EQ(kept(2, 3), 5);
    }
    EXPECT_THROW(kept(2, 3), NullReferenceError);
}

TEST_F(CallbacksTest, ACallbackDroppedOnAnotherThreadIsReleasedOnTheMainThread) {
    Run("function f(a, b) return a * b end");
    lua_getglobal(L(), "f");
    auto callback = Stack<Delegate<int(int, int)>>::Read(L(), -1);
    lua_pop(L(), 1);
    // The thread holds the only copy, and clearing it there drops the last reference. A Lua state
    // must not be used by two threads at once, so the release has to wait until CollectReleased
    // runs on the main thread.
    std::thread([moved = std::move(callback)]() mutable {
        EXPECT_TRUE(moved);
        moved = nullptr;
    }).join();
    lua.CollectReleased();
    Run("f = nil collectgarbage()");
}

TEST_F(CallbacksTest, ScriptValuesThatNativeCodeDropsAreReleasedAtTheNextCollection) {
    lua_gc(L(), LUA_GCCOLLECT, 0);
    // A table with weak values does not keep the function alive, so the entry shows whether
    // anything else still does.
    Run("weak = setmetatable({}, { __mode = 'v' }) weak[1] = function(a, b) return 0 end");
    lua_getglobal(L(), "weak");
    lua_rawgeti(L(), -1, 1);
    auto callback = Stack<Delegate<int(int, int)>>::Read(L(), -1);
    lua_pop(L(), 2);
    lua_gc(L(), LUA_GCCOLLECT, 0);
    EXPECT_EQ(Eval("type(weak[1])"), "function"); // held for native code
    // Dropping the delegate does not release the function at once. CollectReleased gives up the
    // reference, and only the collection after that can clear the weak entry.
    callback = nullptr;
    lua.CollectReleased();
    lua_gc(L(), LUA_GCCOLLECT, 0);
    EXPECT_EQ(Eval("type(weak[1])"), "nil");
}

} // namespace
} // namespace Engine::Script
