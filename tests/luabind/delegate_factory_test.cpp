/*
 * Turns Lua functions into native delegates and checks their identity, their conversions and their
 * errors. The function is first put on the Lua stack, CreateDelegate reads it from its position
 * there, and the delegate can then be called, compared, or added to and removed from an event.
 * Calls cross from native code into Lua and back, so arguments and results are converted according
 * to the delegate's signature, and script errors come out as ScriptError.
 */
#include "api_fixture.h"
#include "core/filesystem/outer_package.h"
#include "engine/script/calls.h"
#include "engine/script/collections.h"
#include "luabind/conversions.h"

#include <algorithm>

namespace Tarn::LuaBind {
namespace {

using Engine::Delegate;
using Engine::Event;
using Engine::Script::ScriptError;
using Engine::Script::ScriptFunction;

class DelegateFactoryTest : public Testing::ApiTest {
protected:
    /// The global of that name, left on the stack at the returned position.
    int Global(const char* name) {
        // The position is absolute, so it stays right when more values are pushed after it, as
        // with f and then self.
        lua_getglobal(L(), name);
        return lua_gettop(L());
    }
};

TEST_F(DelegateFactoryTest, NoFunctionGivesTheSharedCallbackThatDoesNothing) {
    // The stack is empty at this point, so the nil lands at position 1, which the calls below
    // name.
    lua_pushnil(L());
    const auto predicate = DelegateFactory::CreateDelegate<bool(int)>(L(), 1);
    const auto comparison = DelegateFactory::CreateDelegate<int(int, int)>(L(), 1);
    const auto list = DelegateFactory::CreateDelegate<Engine::List<std::string>()>(L(), 1);
    lua_pop(L(), 1);
    // The shared callback returns the default of its result type: false, 0, or a null list.
    EXPECT_FALSE(predicate(3));
    EXPECT_EQ(comparison(1, 2), 0);
    EXPECT_FALSE(list());
    EXPECT_TRUE(predicate == Engine::Script::Stack<Delegate<bool(int)>>::Nothing());
    // The script constructors give the same one.
    Run("nothing = Std.Predicate_int(nil)");
    Global("nothing");
    EXPECT_TRUE(Engine::Script::Stack<Delegate<bool(int)>>::Read(L(), -1) == predicate);
}

TEST_F(DelegateFactoryTest, ATypeWithoutAnEntryIsAScriptError) {
    Run("function f() end");
    const int f = Global("f");
    try {
        // The signature has no registered entry, so the error comes from creating the delegate,
        // before anything is called.
        DelegateFactory::CreateDelegate<void(double, double)>(L(), f);
        ADD_FAILURE() << "no error";
    } catch (const ScriptError& error) {
        // The type's name stands between the two parts and is left open.
        EXPECT_THAT(error.Message(), testing::StartsWith("Delegate "));
        EXPECT_THAT(error.Message(), testing::EndsWith(" not register"));
    }
}

TEST_F(DelegateFactoryTest, TheSameFunctionAndSelfMakeEqualCallbacks) {
    // Records the arguments of a call as one text. Counting with select('#') keeps nil arguments,
    // which the length of a table could lose.
    Run(R"(
        seen = {}
        function f(...)
            local parts = {}
            for i = 1, select('#', ...) do parts[i] = tostring((select(i, ...))) end
            seen[#seen + 1] = table.concat(parts, ',')
        end
        self = {}
    )");
    const int f = Global("f");
    const int self = Global("self");
    const auto a = DelegateFactory::CreateDelegate<void(int)>(L(), f);
    const auto b = DelegateFactory::CreateDelegate<void(int)>(L(), f);
    const auto withSelf = DelegateFactory::CreateDelegate<void(int)>(L(), f, self);
    // Equality depends on the function and the self table, not on the delegate object, so two
    // separate creations match while an added self makes a difference.
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == withSelf);
    EXPECT_TRUE(withSelf == DelegateFactory::CreateDelegate<void(int)>(L(), f, self));
    // The delegates keep their function without these stack slots: a is still called below, after
    // the stack has been emptied.
    lua_settop(L(), 0);
    // A script constructor with a function and an explicit nil self calls the function with nil first.
    Run("Std.Action_int(f, nil)(1) Std.Action_int(f, self)(2) Std.Action_int(f)(3)");
    a(4);
    EXPECT_EQ(Eval("#seen"), "4");
    EXPECT_EQ(Eval("seen[1]"), "nil,1");
    EXPECT_EQ(Eval("seen[2] == tostring(self) .. ',2'"), "true");
    // Without a self argument the function gets just the number, unlike the explicit nil, which is
    // passed on in front.
    EXPECT_EQ(Eval("seen[3] .. ',' .. seen[4]"), "3,4");
    EXPECT_THAT(ErrorOf("Std.Action_int(f, 5)"), testing::HasSubstr("table expected, got number"));
    EXPECT_THAT(ErrorOf("Std.Action_int(5)"), testing::HasSubstr("function expected, got number"));
}

TEST_F(DelegateFactoryTest, RemovingByFunctionOrByCallbackTakesOutTheFirstSubscriptionOfTheFunction) {
    // The steps differ, 1 for f and 10 for g, so the total shows which functions ran.
    Run("count = 0 function f() count = count + 1 end function g() count = count + 10 end");
    const int f = Global("f");
    const int g = Global("g");
    Event<> chain;
    chain += DelegateFactory::CreateDelegate<void()>(L(), f);
    chain += DelegateFactory::CreateDelegate<void()>(L(), g);
    chain += DelegateFactory::CreateDelegate<void()>(L(), f);
    // The chain f, g, f loses one f and keeps one of each, so the call adds 10 + 1 = 11.
    DelegateFactory::RemoveDelegate(chain, ScriptFunction(L(), f));
    chain();
    EXPECT_EQ(Eval("count"), "11");
    DelegateFactory::RemoveDelegate(chain, DelegateFactory::CreateDelegate<void()>(L(), g));
    // The second removal finds no g any more and changes nothing. The remaining f brings the count
    // from 11 to 12.
    DelegateFactory::RemoveDelegate(chain, DelegateFactory::CreateDelegate<void()>(L(), g));
    chain();
    EXPECT_EQ(Eval("count"), "12");
    // A native callback leaves as any callback does.
    int native = 0;
    const Engine::Action counted = [&native] { ++native; };
    chain += counted;
    DelegateFactory::RemoveDelegate(chain, counted);
    DelegateFactory::RemoveDelegate(chain, ScriptFunction(L(), f));
    chain();
    EXPECT_EQ(native, 0);
    // With the last f gone too, the event is empty and tests as false.
    EXPECT_FALSE(chain);
}

TEST_F(DelegateFactoryTest, ResultsAreConvertedAsTheSignatureSays) {
    Run("function up(a, b) return 1.7 end function down(a, b) return -1.7 end function bad(a, b) return {} end");
    EXPECT_EQ(DelegateFactory::CreateDelegate<int(int, int)>(L(), Global("up"))(1, 2), 1);
    // Results are cut toward zero: -1.7 gives -1, where rounding down would give -2.
    EXPECT_EQ(DelegateFactory::CreateDelegate<int(int, int)>(L(), Global("down"))(1, 2), -1);
    // A comparison that gives a table fails in the native sort that called it, and the list keeps its order.
    Run(R"(
        list = Std.Collections.Generic.List_int.New()
        list:Add(3) list:Add(1) list:Add(2)
        ok, message = pcall(list.Sort, list, Std.Comparison_int(bad))
    )");
    EXPECT_EQ(Eval("ok"), "false");
    EXPECT_THAT(Eval("message"), testing::HasSubstr("The callback's result cannot be converted"));
    EXPECT_EQ(Eval("list[0] .. list[1] .. list[2]"), "312");
}

TEST_F(DelegateFactoryTest, ABodyReachesTheScriptAsAStringOfItsLength) {
    Run("got = nil function f(id, body) got = id .. ':' .. body .. ':' .. #body end");
    const auto listener =
        DelegateFactory::CreateDelegate<void(int, const Framework::Network::Lua::ByteBuffer&)>(L(), Global("f"));
    Framework::Network::Lua::ByteBuffer body;
    body.array = {'a', 'b', 'c', 0, 'x', 'y', 'z'};
    // The length is shorter than the array of seven bytes, so x, y and z must not reach the
    // script.
    body.length = 4;
    listener(7, body);
    // "7:" and ":4" take two characters each and the body four, which makes 8. The zero byte is
    // counted, so the body does not end at it.
    EXPECT_EQ(Eval("#got"), "8");
    EXPECT_EQ(Eval("got:sub(1, 5)"), "7:abc");
}

TEST_F(DelegateFactoryTest, AnErrorReachesTheScriptAsAnExceptionObject) {
    // The nil case returns first, because reading Message from nil would raise an error.
    Run("function f(e) if e == nil then gotNil = true return end message = e.Message text = tostring(e) end");
    const auto listener = DelegateFactory::CreateDelegate<void(std::exception_ptr)>(L(), Global("f"));
    listener(std::make_exception_ptr(Engine::IoError("The peer closed the connection.")));
    EXPECT_EQ(Eval("message"), "The peer closed the connection.");
    EXPECT_EQ(Eval("text"), "The peer closed the connection.");
    // A null exception pointer stands for no error and arrives as nil, not as an empty exception
    // object.
    listener(nullptr);
    EXPECT_EQ(Eval("gotNil"), "true");
}

TEST_F(DelegateFactoryTest, AScriptErrorInACallbackReachesTheNativeCodeThatCalledIt) {
    Run("function f() error('no list today') end");
    const auto source = DelegateFactory::CreateDelegate<Engine::List<std::string>()>(L(), Global("f"));
    try {
        source();
        ADD_FAILURE() << "no error";
    } catch (const ScriptError& error) {
        // Lua puts the position in front of an error text, so the check looks for the text within
        // the message.
        EXPECT_THAT(error.Message(), testing::HasSubstr("no list today"));
    }
}

} // namespace
} // namespace Tarn::LuaBind
