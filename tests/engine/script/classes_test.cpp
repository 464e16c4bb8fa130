/*
 * Binds components, a plain class, an enum and the value types, then checks what a script can do
 * with them: members, inheritance, overloads, conversions, identity, lifetime and the exact error
 * messages. SetUp creates one object with an Item and a Weapon and publishes them as the Lua
 * globals `item` and `weapon`, so a test can change one side and look at the other. Eval gives the
 * value of an expression as text, and ErrorOf gives the message of the error that a piece of
 * script raises.
 */
#include "engine/scene/scene_object.h"
#include "engine/script/value_types.h"
#include "script_fixture.h"

namespace Engine::Script {
namespace {

using Testing::ScriptTest;

struct Item : SceneComponent {
    int hp = 10;
    std::string label = "item";

    int Hp() const { return hp; }
    void SetHp(int value) { hp = value; }
    int Twice(int value) const { return 2 * value; }
    std::string Labelled(const std::string& prefix) const { return prefix + label; }
    // Each overload returns its own number, which tells the tests which one was chosen.
    static int Pick(int) { return 1; }
    static int Pick(const Vector3&) { return 3; }
    static int Pick(const std::string&) { return 2; }
};

struct Weapon : Item {
    int damage = 5;
    int Strike(int times) const { return damage * times; }
};

struct Note {
    int number = 0;
    std::string text;
    Note() = default;
    Note(int n, std::string t) : number(n), text(std::move(t)) {}
};

enum class Kind { kNone, kLight, kHeavy };

class ClassesTest : public ScriptTest {
protected:
    void SetUp() override {
        const Module game = Globals().Sub("pell").Sub("ruk");
        // The derived class first: a base may be bound after the classes that name it.
        game.Class<Weapon, Item>("Weapon").Method("Strike", &Weapon::Strike).Field("damage", &Weapon::damage);
        // The casts pick one C++ overload each, since the bare name would be ambiguous. ReadOnlyHp
        // shares its getter with Hp but has no setter, so writing to it is an error.
        game.Class<Item>("Item")
            .Method("Twice", &Item::Twice)
            .Method("Labelled", &Item::Labelled)
            .Function("Pick", static_cast<int (*)(int)>(&Item::Pick), static_cast<int (*)(const Vector3&)>(&Item::Pick),
                      static_cast<int (*)(const std::string&)>(&Item::Pick))
            .Field("label", &Item::label)
            .Property("Hp", &Item::Hp, &Item::SetHp)
            .Property("ReadOnlyHp", &Item::Hp)
            .Constant("LIMIT", 6);
        game.Class<Note>("Note")
            .Constructors<Note(), Note(int, std::string)>()
            .Field("number", &Note::number)
            .Field("text", &Note::text);
        BindEnum<Kind>(game, "Kind");
        BindValueTypes(Globals().Sub("Engine"));

        owner = SceneObject::New("holder");
        item = owner->AddComponent<Item>();
        weapon = owner->AddComponent<Weapon>();
        Push("item", item);
        Push("weapon", weapon);
    }

    // Pushes the reference and moves it from the stack into a global. A null reference arrives in
    // the script as nil.
    template <class T>
    void Push(const char* name, const Ref<T>& object) {
        Stack<Ref<T>>::Push(L(), object);
        lua_setglobal(L(), name);
    }

    Ref<SceneObject> owner;
    Ref<Item> item;
    Ref<Weapon> weapon;
};

TEST_F(ClassesTest, MethodsFieldsAndPropertiesReachTheNativeObject) {
    // Hp goes through the getter and setter, while label is written straight into the field, which
    // Labelled then reads back.
    Run("item.Hp = 42 item.label = 'sword' assert(item:Twice(4) == 8)");
    EXPECT_EQ(item->hp, 42);
    EXPECT_EQ(item->label, "sword");
    EXPECT_EQ(Eval("item:Labelled('a ')"), "a sword");
    EXPECT_EQ(Eval("pell.ruk.Item.LIMIT"), "6");
}

TEST_F(ClassesTest, ADerivedClassHasTheMembersOfItsBase) {
    Run("weapon.Hp = 7");
    EXPECT_EQ(weapon->hp, 7);
    // With a damage of 5, Strike(3) gives 15 and the inherited Twice(1) gives 2.
    EXPECT_EQ(Eval("weapon:Strike(3) + weapon:Twice(1)"), "17");
    // A function of the base accepts a derived instance; the other way round is refused.
    EXPECT_EQ(Eval("pell.ruk.Item.Twice(weapon, 5)"), "10");
    EXPECT_THAT(ErrorOf("pell.ruk.Weapon.Strike(item, 1)"), testing::HasSubstr("pell.ruk.Weapon expected"));
}

// Lua compares table keys without metamethods, so a script that uses objects as keys depends on
// getting one and the same value for each object.
TEST_F(ClassesTest, TheSameObjectIsAlwaysTheSameValue) {
    Push("again", item);
    Push("asBase", Ref<Item>(weapon));
    EXPECT_EQ(Eval("rawequal(item, again)"), "true");
    EXPECT_EQ(Eval("rawequal(weapon, asBase)"), "true");
    // Pushed by its base type, it still is a Weapon.
    EXPECT_EQ(Eval("asBase:Strike(2)"), "10");
}

TEST_F(ClassesTest, ADestroyedObjectIsAScriptErrorOrNilNeverACrash) {
    Run("kept = item");
    DestroyImmediate(item);
    item = nullptr;
    // The test gives up its own reference first and then has the destroyed objects freed, so the
    // value kept by the script outlives the native object.
    Object::FreeDestroyed();
    EXPECT_EQ(ErrorOf("kept:Twice(1)"), "The pell.ruk.Item has been destroyed.");
    // A method call reports the destroyed object, but reading or writing a variable reports a nil
    // value, as the same access on nil would.
    EXPECT_EQ(ErrorOf("return kept.Hp"), "attempt to index Hp on a nil value");
    EXPECT_EQ(ErrorOf("kept.Hp = 1"), "attempt to index Hp on a nil value");
    // The metamethod is called directly because Lua does not consult it for ==  between a userdata
    // and nil; that comparison is simply false.
    EXPECT_EQ(Eval("pell.ruk.Item.__eq(kept, nil)"), "true");
    Push("again", Ref<Item>(nullptr));
    EXPECT_EQ(Eval("again"), "nil");
}

TEST_F(ClassesTest, AScriptCannotFreeAnObjectByHand) {
    // A script that asks for the metatable gets only a name. The real one is reached through the
    // debug library, as in the next line.
    EXPECT_EQ(Eval("getmetatable(item)"), "pell.ruk.Item");
    // The finalizer must bear being run twice and being given a number. It empties the script's
    // value, so later calls no longer recognise an Item, but the native component is left as it
    // was.
    Run("local collect = debug.getmetatable(item).__gc collect(item) collect(item) collect(42)");
    EXPECT_EQ(ErrorOf("item:Twice(1)"), "pell.ruk.Item expected, got userdata");
    EXPECT_EQ(item->hp, 10);
}

// Getters and setters check their instance as methods do, also when a script reaches them with another value.
TEST_F(ClassesTest, AVariableChecksItsInstance) {
    // Taking the metamethods out lets the test call them with any first argument, which the
    // ordinary syntax would never hand to them.
    Run("index, newindex = debug.getmetatable(item).__index, debug.getmetatable(item).__newindex");
    EXPECT_EQ(ErrorOf("index(42, 'Hp')"), "pell.ruk.Item expected, got number");
    EXPECT_EQ(ErrorOf("index(pell.ruk.Note.New(), 'Hp')"), "pell.ruk.Item expected, got pell.ruk.Note");
    EXPECT_EQ(ErrorOf("newindex({}, 'Hp', 3)"), "pell.ruk.Item expected, got table");
    EXPECT_EQ(ErrorOf("newindex(nil, 'Hp', 3)"), "attempt to index Hp on a nil value");
    // A Weapon passes as an Item here too, and its hp still has the default of 10.
    EXPECT_EQ(Eval("index(weapon, 'Hp')"), "10");
}

TEST_F(ClassesTest, ArgumentsAreCheckedAndCounted) {
    struct Case {
        const char* code;
        const char* message;
    };
    // The counts in the messages include the instance: item:Twice(1, 2) passes 3 arguments and
    // item:Twice() passes 1. A single function names the kind it expected, while a set of
    // overloads can only say that none of them fits. Note.New(1) fails because its constructors
    // take none or two.
    const Case cases[] = {
        {"item:Twice(1, 2)", "no overload for method takes '3' arguments"},
        {"item:Twice()", "no overload for method takes '1' arguments"},
        {"item:Twice('x')", "number expected, got string"},
        {"item:Labelled({})", "string expected, got table"},
        {"item.Twice(nil, 1)", "pell.ruk.Item expected, got nil"},
        {"item.Twice(42, 1)", "pell.ruk.Item expected, got number"},
        {"pell.ruk.Item.Pick(true)", "invalid arguments to method: pell.ruk.Item.Pick"},
        {"pell.ruk.Item.Pick()", "invalid arguments to method: pell.ruk.Item.Pick"},
        {"pell.ruk.Note.New(1)", "invalid arguments to ctor method: pell.ruk.Note.New"},
        {"item.Hp = 'high'", "number expected, got string"},
        {"item.ReadOnlyHp = 1", "the member 'ReadOnlyHp' of pell.ruk.Item is read-only"},
        {"item.missing = 1", "pell.ruk.Item has no member 'missing'"},
        {"pell.ruk.Item.LIMIT = 1", "the member 'LIMIT' of pell.ruk.Item is read-only"},
        {"pell.ruk.Kind.kLight = 1", "the member 'kLight' of pell.ruk.Kind is read-only"},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.code), c.message) << c.code;
}

// Pick has three overloads with one parameter each, so the kind of the argument decides. The
// constructors of Note already differ in their count.
TEST_F(ClassesTest, OverloadsAreChosenByCountAndThenByKind) {
    EXPECT_EQ(Eval("pell.ruk.Item.Pick(5)"), "1");
    EXPECT_EQ(Eval("pell.ruk.Item.Pick('five')"), "2");
    EXPECT_EQ(Eval("pell.ruk.Item.Pick(Engine.Vector3.New(1, 2, 3))"), "3");
    EXPECT_EQ(Eval("pell.ruk.Note.New().number"), "0");
    EXPECT_EQ(Eval("pell.ruk.Note.New(3, 'c').text"), "c");
}

TEST_F(ClassesTest, AnOutParameterIsCountedNotReadAndPushedAfterTheResult) {
    // The space in 'one two three' is at index 3, so the result is "one" and the rest starts at
    // index 4. Without a space the whole text is returned and the rest is empty.
    Globals().Library("Parse").Function("Split", [](const std::string& text, Out<std::string>& rest) {
        const auto space = text.find(' ');
        rest.value = space == std::string::npos ? "" : text.substr(space + 1);
        return text.substr(0, space);
    });
    // The nil only fills the place of the out parameter. Leaving it out makes the count 1 instead
    // of 2, which is an error.
    Run("head, rest = Parse.Split('one two three', nil)");
    EXPECT_EQ(Eval("head .. '|' .. rest"), "one|two three");
    EXPECT_EQ(ErrorOf("Parse.Split('one')"), "no overload for method takes '1' arguments");
}

// 2.9 becomes 2 and -2.9 becomes -2 before they are doubled. Numbers beyond the range of int stop
// at its limits and NaN becomes 0, where a bare C++ cast would have undefined behaviour.
TEST_F(ClassesTest, NumbersAreCutTowardZero) {
    EXPECT_EQ(Eval("item:Twice(2.9)"), "4");
    EXPECT_EQ(Eval("item:Twice(-2.9)"), "-4");
    EXPECT_EQ(Eval("pell.ruk.Note.New(1e300, '').number"), "2147483647");
    EXPECT_EQ(Eval("pell.ruk.Note.New(-1e300, '').number"), "-2147483648");
    EXPECT_EQ(Eval("pell.ruk.Note.New(0/0, '').number"), "0");
}

TEST_F(ClassesTest, SharedInstancesAreHeldByReference) {
    auto note = std::make_shared<Note>(1, "one");
    Stack<std::shared_ptr<Note>>::Push(L(), note);
    lua_setglobal(L(), "note");
    Run("note.number = 5 copy = note");
    EXPECT_EQ(note->number, 5);
    // The second push must find the value made by the first, so that both globals are the same
    // userdata.
    Stack<std::shared_ptr<Note>>::Push(L(), note);
    lua_setglobal(L(), "again");
    EXPECT_EQ(Eval("rawequal(note, again)"), "true");
}

TEST_F(ClassesTest, ValueTypesAreCopies) {
    // The sum is a new value: changing b.x leaves a.x at 1, and b.y is 2 + 1. Equality goes by
    // content, unlike for objects. A turn of 90 degrees about y takes forward to x, with a
    // tolerance for rounding.
    Run(R"(
        local a = Engine.Vector3.New(1, 2, 3)
        local b = a + Engine.Vector3.one
        b.x = 10
        assert(a.x == 1 and b.x == 10 and b.y == 3)
        assert(Engine.Vector3.New(1, 2, 3) == Engine.Vector3.New(1, 2, 3))
        assert((2 * Engine.Vector2.New(1, 2)).y == 4)
        assert(Engine.Vector2Int.New(2, 3).y == 3)
        assert(Engine.Color.New(1, 0, 0).a == 1)
        local q = Engine.Quaternion.Euler(0, 90, 0) * Engine.Vector3.forward
        assert(math.abs(q.x - 1) < 1e-5)
    )");
    EXPECT_EQ(Eval("Engine.Vector3.New(1, 2, 3)"), "(1.00, 2.00, 3.00)");
}

TEST_F(ClassesTest, EnumsAreObjectsThatCompareByValue) {
    EXPECT_EQ(Eval("type(pell.ruk.Kind.kHeavy)"), "userdata");
    EXPECT_EQ(Eval("pell.ruk.Kind.kHeavy"), "kHeavy");
    // 2.7 is cut to 2, the value of kHeavy.
    EXPECT_EQ(Eval("pell.ruk.Kind.IntToEnum(2.7) == pell.ruk.Kind.kHeavy"), "true");
    EXPECT_EQ(Eval("pell.ruk.Kind.IntToEnum(12):ToInt()"), "12");
    // A number without an enumerator is kept, and prints as the number because there is no name
    // for it.
    EXPECT_EQ(Eval("pell.ruk.Kind.IntToEnum(12)"), "12");
}

// Every entry, called with every count and kind of argument, answers or fails as a script error.
TEST_F(ClassesTest, AnyEntryWithAnyArgumentsGivesAResultOrAScriptError) {
    // Values are kept as source text, so each call compiles fresh ones. For each count from 0 to 3
    // the 12 starting points bring every value into every position, and steps of 5 keep the
    // arguments of one call different: first = 1 with three arguments gives the function, the Note
    // and true. That makes 48 calls per entry, so the demand for more than 500 needs at least 11
    // entries and would catch a loop that found too few. An error counts as an answer as long as
    // its message is a string.
    Run(R"(
        destroyed = pell.ruk.Item.__eq
        local values = { 'nil', '1', '2.9', '"text"', 'true', '{}', 'function() end', 'item', 'weapon',
                         'Engine.Vector3.New()', 'pell.ruk.Kind.kLight', 'pell.ruk.Note.New()' }
        local entries = {}
        for _, class in ipairs({ pell.ruk.Item, pell.ruk.Weapon, pell.ruk.Note, pell.ruk.Kind, Engine.Vector3,
                                 Engine.Quaternion, Engine.Color }) do
            for name, entry in pairs(class) do
                if type(entry) == 'function' then entries[#entries + 1] = entry end
            end
        end
        local calls = 0
        for _, entry in ipairs(entries) do
            for count = 0, 3 do
                for first = 1, #values do
                    local args = {}
                    for i = 1, count do args[i] = values[(first + i * 5) % #values + 1] end
                    local f = loadstring('local entry = ... return entry(' .. table.concat(args, ', ') .. ')')
                    local ok, message = pcall(f, entry)
                    assert(ok or type(message) == 'string', 'an error without a message')
                    calls = calls + 1
                end
            end
        end
        assert(calls > 500, calls)

        -- And every variable, read and written with every kind of value.
        local objects = { item, weapon, pell.ruk.Note.New(), Engine.Vector3.New(), pell.ruk.Kind.kLight }
        local names = { 'Hp', 'label', 'ReadOnlyHp', 'damage', 'number', 'text', 'x', 'z', 'missing', 1 }
        for _, object in ipairs(objects) do
            for _, name in ipairs(names) do
                pcall(function() return object[name] end)
                for _, value in ipairs(values) do
                    local ok, message = pcall(loadstring('local o, n = ... o[n] = ' .. value), object, name)
                    assert(ok or type(message) == 'string')
                end
            end
        end
    )");
}

TEST_F(ClassesTest, ATypeIsBoundWhenItIsFirstNeeded) {
    struct Lazy : Item {
        int value = 9;
    };
    // Being static, the flag can be set by the loader without a capture.
    static bool opened = false;
    Globals().Sub("Engine").Preload("Lazy", typeid(Lazy), [](lua_State* state) {
        opened = true;
        Module(state, "Engine").Class<Lazy, Item>("Lazy").Field("value", &Lazy::value);
        return 0;
    });
    // Preload only stores the loader. Pushing a Lazy is what runs it, found by the typeid given
    // along with the name.
    EXPECT_FALSE(opened);
    const Ref<Lazy> lazy = owner->AddComponent<Lazy>();
    Push("lazy", lazy);
    EXPECT_TRUE(opened);
    // The field gives 9 and the inherited Twice(1) gives 2, so the late binding is joined to its
    // base as well.
    EXPECT_EQ(Eval("lazy.value + lazy:Twice(1)"), "11");
}

TEST_F(ClassesTest, AModuleNameReachesAPreloadedTypeToo) {
    struct Later : Item {};
    Globals().Sub("Engine").Preload("Later", typeid(Later), [](lua_State* state) {
        Module(state, "Engine").Class<Later, Item>("Later");
        return 0;
    });
    // No object is pushed here: looking up the name in the module is enough to run the loader, and
    // a name that nobody registered is plain nil rather than an error.
    EXPECT_EQ(Eval("type(Engine.Later)"), "table");
    EXPECT_EQ(Eval("type(Engine.Nothing)"), "nil");
}

} // namespace
} // namespace Engine::Script
