/*
 * Checks how native lists and arrays behave once a script holds them. SetUp binds a list type,
 * three callback signatures and a Roster, and publishes one shared Roster as a Lua global, so a
 * test can change it from a chunk and look at the same object from C++. A list is shared by both
 * sides, while a returned vector reaches the script as an array of its own.
 */
#include "script_fixture.h"

namespace Engine::Script {
namespace {

using Testing::ScriptTest;

struct Roster {
    List<int> numbers = List<int>::New();
    std::vector<std::string> Names() const { return {"ann", "bo"}; }
    int Sum(const std::vector<int>& values) const {
        int sum = 0;
        for (const int value : values) sum += value;
        return sum;
    }
};

class CollectionsTest : public ScriptTest {
protected:
    void SetUp() override {
        RegisterCallback<bool(int)>(L(), "Predicate_int");
        RegisterCallback<void(int)>(L(), "Action_int");
        RegisterCallback<int(int, int)>(L(), "Comparison_int");
        BindList<int>(Globals().Sub("Std"), "List_int");
        Globals()
            .Class<Roster>("Roster")
            .Constructor<>()
            .Field("numbers", &Roster::numbers)
            .Method("Names", &Roster::Names)
            .Method("Sum", &Roster::Sum);
        Stack<std::shared_ptr<Roster>>::Push(L(), roster);
        lua_setglobal(L(), "roster");
    }

    std::shared_ptr<Roster> roster = std::make_shared<Roster>();
};

TEST_F(CollectionsTest, AListIsSharedAndCountsFromZero) {
    roster->numbers.Add(5);
    Run(R"(
        local list = roster.numbers
        assert(list.Count == 1 and list[0] == 5)
        list:Add(7)
        list[0] = 6
        assert(rawequal(list, roster.numbers))
    )");
    // The list began as {5}: Add(7) made it {5, 7} and the assignment to index 0 replaced the 5,
    // with no copying back.
    EXPECT_EQ(roster->numbers.Items(), (std::vector<int>{6, 7}));
    // Valid indexes are 0 to Count - 1, so with two items 2 is the first one past the end.
    EXPECT_EQ(ErrorOf("return roster.numbers[2]"), "Index 2 is outside a list of 2.");
    EXPECT_EQ(ErrorOf("return roster.numbers[-1]"), "Index -1 is outside a list of 2.");
    EXPECT_EQ(Eval("roster.numbers.missing"), "nil");
}

TEST_F(CollectionsTest, AListTakesScriptCallbacks) {
    // A negative result of a - b puts a first, so Sort turns 4, 1, 3 into 1, 3, 4. Find then
    // returns an item, 3, while FindIndex returns a zero-based position, 2.
    Run(R"(
        local list = Std.List_int.New()
        for _, n in ipairs({ 4, 1, 3 }) do list:Add(n) end
        list:Sort(function(a, b) return a - b end)
        assert(list[0] == 1 and list[2] == 4)
        assert(list:Find(function(n) return n > 1 end) == 3)
        assert(list:FindIndex(function(n) return n == 4 end) == 2)
        total = 0
        list:ForEach(function(n) total = total + n end)
        roster.numbers = list
    )");
    EXPECT_EQ(Eval("total"), "8");
    EXPECT_EQ(roster->numbers.Items(), (std::vector<int>{1, 3, 4}));
    Run("roster.numbers = nil");
    EXPECT_FALSE(roster->numbers);
    // Add is reached through the class table because roster.numbers is nil by now and has no
    // methods to look up.
    EXPECT_THAT(ErrorOf("Std.List_int.Add(roster.numbers, 1)"), testing::HasSubstr("missing"));
}

TEST_F(CollectionsTest, AnArrayHasALengthAndItsOwnItems) {
    // Names() builds a new vector for each call, so the 'cy' written into one array does not show
    // in the next.
    Run(R"(
        local names = roster:Names()
        assert(names.Length == 2 and names[0] == 'ann' and names[1] == 'bo')
        names[1] = 'cy'
        assert(names[1] == 'cy' and roster:Names()[1] == 'bo')
        assert(#names:ToTable() == 2)
    )");
    EXPECT_EQ(Eval("roster:Sum({ 1, 2, 3 })"), "6");
    EXPECT_THAT(ErrorOf("roster:Sum({ 1, 'x' })"), testing::HasSubstr("number expected, got string"));
    EXPECT_THAT(ErrorOf("roster:Sum(roster:Names())"), testing::HasSubstr("array expected"));
    EXPECT_EQ(ErrorOf("return roster:Names()[2]"), "Index 2 is outside a list of 2.");
}

} // namespace
} // namespace Engine::Script
