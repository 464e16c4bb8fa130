/*
 * Compares what the binder registered in a Lua state with two hand-kept tables, one for the
 * program's own entries and one for callback signatures. A row names a place below the global
 * table; the fixture walks there with raw reads, asks the state which class the table belongs to,
 * and turns both row and finding into short strings to compare. The remaining tests run scripts
 * against engine names, the logger and a type bound on first use. Adding or removing a row means
 * adjusting the expected counts too.
 */
#include "api_fixture.h"
#include "engine/base/text.h"

#include <algorithm>
#include <optional>

// The registry against the tables of the script API: the program's own entries in their modules and the callback
// signatures of the bridge, each with a mark for whether its native types are in the program yet. An entry marked
// `kToCome` must be absent; once its types come, its registration turns the mark into `kNow`.

namespace Tarn::LuaBind {
namespace {

using Engine::Script::ClassInfo;

// How a row is recognised in Lua: a library is a class table whose native type is `void`, an enum
// one with an `IntToEnum` member, a class one with neither, and a constructor is a bare C
// function.
enum class Kind { Class, Library, Enum, Constructor };
enum class Status { kNow, kToCome };
constexpr Status kNow = Status::kNow;
constexpr Status kToCome = Status::kToCome;

// Full dotted names, since they are compared with the base class's `fullName`.
constexpr const char* kComponent = "Engine.SceneComponent";
constexpr const char* kDataAsset = "Engine.DataAsset";
constexpr const char* kRoot = ""; // the binding layer's root object: no base of its own

// One registration of the program's own, as a script can see it. `base`, `hasNew` and `hasEq` are
// compared for class and library rows; enum and constructor rows match on their kind alone,
// whatever these fields say.
struct OwnEntry {
    // A class can serve as module too, as `pell.ruk.Battle` does for its delegate.
    const char* module;
    const char* name;
    Kind kind;
    const char* base;
    bool hasNew;
    bool hasEq;
    Status status;
};

// In registration order.
const OwnEntry kOwnEntries[] = {
    {"", "TarnAnimator", Kind::Library, kRoot, false, false, kNow},
    {"", "OskalRoot", Kind::Class, kComponent, false, true, kNow},
    {"", "Utility", Kind::Class, kRoot, true, false, kNow},
    {"", "KelmoExtension", Kind::Library, kRoot, false, false, kNow},
    {"Tarn.Core.FileSystem", "OuterPackage", Kind::Library, kRoot, false, false, kNow},
    {"Tarn.Core.FileSystem", "VFileSystem", Kind::Library, kRoot, false, false, kNow},
    {"Tarn.Framework.Asset", "AssetManager", Kind::Library, kRoot, false, false, kNow},
    {"Tarn.Framework.Asset", "BundleAssetRef", Kind::Class, kRoot, true, false, kNow},
    {"Tarn.Framework.Asset", "ResourceAssetRef", Kind::Class, kRoot, true, false, kNow},
    {"Tarn.Framework.Asset", "AtlasAssetHelper", Kind::Library, kRoot, false, false, kNow},
    {"Tarn.Framework.Asset", "SubpackageError", Kind::Enum, kRoot, false, false, kNow},
    {"Tarn.Framework.Asset", "SubpackageState", Kind::Enum, kRoot, false, false, kNow},
    {"Tarn.Framework.Asset.AssetManager", "LoadAssetHandler", Kind::Constructor, kRoot, false, false, kNow},
    {"Tarn.Framework.Network", "TCPSession", Kind::Class, "Tarn.Framework.Network.Session", false, false, kNow},
    {"Tarn.Framework.Network", "Session", Kind::Class, kRoot, false, false, kNow},
    {"Tarn.Framework.Network", "Sender_int_int_Std_Pointer", Kind::Class, "Tarn.Framework.Network.Sender", false, false,
     kNow},
    {"Tarn.Framework.Network", "Sender", Kind::Class, kRoot, false, false, kNow},
    {"Tarn.Framework.Network", "Receiver_int_Tarn_Framework_Network_Lua_ByteBuffer", Kind::Class,
     "Tarn.Framework.Network.Receiver", false, false, kNow},
    {"Tarn.Framework.Network", "Receiver", Kind::Class, kRoot, false, false, kNow},
    {"Tarn.Framework.Network.Lua", "LuaByteSession", Kind::Class, "Tarn.Framework.Network.TCPSession", true, false,
     kNow},
    {"Tarn.Framework.Network.Lua", "LuaByteSender", Kind::Class, "Tarn.Framework.Network.Sender_int_int_Std_Pointer",
     true, false, kNow},
    {"Tarn.Framework.Network.Lua", "LuaByteReceiver", Kind::Class,
     "Tarn.Framework.Network.Receiver_int_Tarn_Framework_Network_Lua_ByteBuffer", true, false, kNow},
    {"Tarn.Framework.Lua", "LuaEventBridge", Kind::Class, kRoot, false, false, kNow},
    {"Tarn.Framework.UI", "UIFacade", Kind::Class, kComponent, false, true, kNow},
    {"Tarn.Framework.UI", "UIBlockPanel", Kind::Class, kComponent, false, true, kNow},
    {"Tarn.Framework.UI", "UIEventTrigger", Kind::Class, "Engine.EventSystems.EventTrigger", false, true, kNow},
    {"Tarn.Framework.UI", "UIBlurLayer", Kind::Class, kComponent, false, true, kNow},
    {"Tarn.Framework.UI", "TarnRecycleScrollList", Kind::Class, kComponent, false, true, kNow},
    {"Tarn.Framework.UI", "UIScroller", Kind::Class, kComponent, false, true, kNow},
    {"pell.ruk", "Battle", Kind::Class, kComponent, false, true, kNow},
    {"pell.ruk", "UIEventInfo", Kind::Class, kRoot, true, false, kNow},
    {"pell.ruk", "SoldierFactory", Kind::Class, kRoot, true, false, kNow},
    {"pell.ruk", "SoldierArrayInfo", Kind::Class, kRoot, true, false, kNow},
    {"pell.ruk", "SoldierType", Kind::Enum, kRoot, false, false, kNow},
    {"pell.ruk", "LevelInfo", Kind::Class, kComponent, false, true, kNow},
    {"pell.ruk", "GuideMask", Kind::Class, kComponent, false, true, kNow},
    {"pell.ruk", "BattleResultInfo", Kind::Class, kRoot, true, false, kNow},
    {"pell.ruk", "BaseInfo", Kind::Class, kComponent, false, true, kNow},
    {"pell.ruk", "Comb", Kind::Class, kComponent, false, true, kNow},
    {"pell.ruk", "SoldierComb", Kind::Class, "pell.ruk.Comb", false, true, kNow},
    {"pell.ruk", "PlayerBaseInfo", Kind::Class, "pell.ruk.BaseInfo", false, true, kNow},
    {"pell.ruk", "CombSetting", Kind::Class, kDataAsset, true, true, kNow},
    {"pell.ruk", "CombType", Kind::Enum, kRoot, false, false, kNow},
    {"pell.ruk", "TeamType", Kind::Enum, kRoot, false, false, kNow},
    {"pell.ruk", "CombCategory", Kind::Enum, kRoot, false, false, kNow},
    {"pell.ruk", "GlobalSetting", Kind::Class, kDataAsset, true, true, kNow},
    {"pell.ruk", "ScrollerList", Kind::Class, kComponent, false, true, kNow},
    {"pell.ruk.utils", "BattleOpUtil", Kind::Library, kRoot, false, false, kNow},
    {"pell.ruk.utils", "AreaUtil", Kind::Class, kRoot, true, false, kNow},
    {"pell.ruk.pimsel", "FingerGesture", Kind::Class, kComponent, false, true, kNow},
    {"pell.ruk.tools", "BattleOpUiGesture", Kind::Class, kComponent, false, true, kNow},
    {"pell.ruk.tools.BattleOpUiGesture", "OnPanGestureUpdateCallback", Kind::Constructor, kRoot, false, false, kNow},
    {"pell.ruk.tools.BattleOpUiGesture", "OnTapGestureEndCallback", Kind::Constructor, kRoot, false, false, kNow},
    {"pell.ruk.Battle", "OnGameOverDelegate", Kind::Constructor, kRoot, false, false, kNow},
};

// One callback signature and the place of the constructor that scripts call for it. The `kOwn`
// rows 28, 45, 61 and 62 also stand in `kOwnEntries` as constructors, so moving or renaming one
// concerns both tables.
struct CallbackRow {
    // Counts from 1 without gaps, since the bridge test finds a row at index `row - 1`.
    int row;
    CallbackKind kind;
    const char* module;
    const char* name;
    Status status;
};

constexpr CallbackKind kOwn = CallbackKind::Own;
constexpr CallbackKind kLanguage = CallbackKind::Language;
constexpr CallbackKind kEngine = CallbackKind::Engine;

// The 65 signatures of the bridge, in its order, each with its constructor's module and name.
const CallbackRow kCallbackRows[] = {
    {1, kLanguage, "Std", "Action", kNow},
    {2, kEngine, "Engine.Events", "UIAction", kNow},
    {3, kLanguage, "Std", "Predicate_int", kNow},
    {4, kLanguage, "Std", "Action_int", kNow},
    {5, kLanguage, "Std", "Comparison_int", kNow},
    {6, kLanguage, "Std", "Func_int_int", kNow},
    {7, kLanguage, "Std", "Action_string_Engine_Object_object", kNow},
    {8, kEngine, "Engine.Camera", "DrawCallback", kNow},
    {9, kEngine, "Engine.Application", "AdvertisingIdCallback", kNow},
    {10, kEngine, "Engine.Application", "LowMemoryCallback", kNow},
    {11, kEngine, "Engine.Application", "LogCallback", kNow},
    {12, kLanguage, "Std", "Action_bool", kNow},
    {13, kLanguage, "Std", "Action_string", kNow},
    {14, kLanguage, "Std", "Func_bool", kNow},
    {15, kEngine, "Engine.AudioClip", "SampleReader", kNow},
    {16, kEngine, "Engine.AudioClip", "PositionCallback", kNow},
    {17, kLanguage, "Std", "Action_Engine_LoadOperation", kNow},
    {18, kLanguage, "Std", "Func_Std_Collections_Generic_List_string", kNow},
    {19, kEngine, "Engine.Events", "UIAction_int", kNow},
    {20, kEngine, "Engine.UI.InputField", "Validator", kNow},
    {21, kEngine, "Engine.Events", "UIAction_string", kNow},
    {22, kEngine, "Engine.Events", "UIAction_bool", kNow},
    {23, kEngine, "Engine.Events", "UIAction_float", kNow},
    {24, kEngine, "Engine.Events", "UIAction_Engine_Vector2", kNow},
    {25, kEngine, "Engine.Canvas", "PreRenderCallback", kNow},
    {26, kLanguage, "Std", "Func_Engine_SceneComponent_float", kNow},
    {27, kEngine, "Engine.RectTransform", "ReapplyCallback", kNow},
    {28, kOwn, "Tarn.Framework.Asset.AssetManager", "LoadAssetHandler", kNow},
    {29, kLanguage, "Std", "Action_Engine_Object_object", kNow},
    {30, kLanguage, "Std", "Action_Tarn_Framework_Asset_IAssetRef_object", kNow},
    {31, kLanguage, "Std", "Action_bool_float_object", kNow},
    {32, kLanguage, "Std",
     "Action_double_double_double_Tarn_Framework_Asset_SubpackageState_Tarn_Framework_Asset_SubpackageError", kNow},
    {33, kLanguage, "Std", "Action_string_Engine_Sprite", kNow},
    {34, kLanguage, "Std", "Action_Std_Exception", kNow},
    {35, kLanguage, "Std", "Action_int_Tarn_Framework_Network_Lua_ByteBuffer", kNow},
    {36, kLanguage, "Std", "Action_string_Engine_Object_object_object", kNow},
    {37, kLanguage, "Std", "Action_int_Engine_Object_object_object", kNow},
    {38, kLanguage, "Std", "Action_Engine_RectTransform", kNow},
    {39, kLanguage, "Std", "Action_Engine_RectTransform_int_int", kNow},
    {40, kLanguage, "Std", "Func_int", kNow},
    {41, kLanguage, "Std", "Func_int_float", kNow},
    {42, kLanguage, "Std",
     "Func_Std_Collections_Generic_List_Tarn_Framework_UI_TarnScrollerCellView_int_Tarn_Framework_UI_"
     "TarnScrollerCellView",
     kNow},
    {43, kEngine, "TextPackage.InputField", "Validator", kNow},
    {44, kLanguage, "Std", "Action_pell_ruk_UIEventInfo", kNow},
    {45, kOwn, "pell.ruk.Battle", "OnGameOverDelegate", kNow},
    {46, kLanguage, "Std", "Predicate_pell_ruk_BaseInfo", kNow},
    {47, kLanguage, "Std", "Action_pell_ruk_BaseInfo", kNow},
    {48, kLanguage, "Std", "Comparison_pell_ruk_BaseInfo", kNow},
    {49, kLanguage, "Std", "Predicate_pell_ruk_Comb", kNow},
    {50, kLanguage, "Std", "Action_pell_ruk_Comb", kNow},
    {51, kLanguage, "Std", "Comparison_pell_ruk_Comb", kNow},
    {52, kLanguage, "Std", "Predicate_pell_ruk_CombSetting", kNow},
    {53, kLanguage, "Std", "Action_pell_ruk_CombSetting", kNow},
    {54, kLanguage, "Std", "Comparison_pell_ruk_CombSetting", kNow},
    {55, kLanguage, "Std", "Predicate_pell_ruk_CombType", kNow},
    {56, kLanguage, "Std", "Action_pell_ruk_CombType", kNow},
    {57, kLanguage, "Std", "Comparison_pell_ruk_CombType", kNow},
    {58, kLanguage, "Std", "Predicate_Engine_Vector3", kNow},
    {59, kLanguage, "Std", "Action_Engine_Vector3", kNow},
    {60, kLanguage, "Std", "Comparison_Engine_Vector3", kNow},
    {61, kOwn, "pell.ruk.tools.BattleOpUiGesture", "OnPanGestureUpdateCallback", kNow},
    {62, kOwn, "pell.ruk.tools.BattleOpUiGesture", "OnTapGestureEndCallback", kNow},
    {63, kEngine, "Gestures", "MainThreadCallback", kNow},
    {64, kEngine, "Gestures", "GestureRecognizerUpdated", kNow},
    {65, kEngine, "Gestures.GestureRecognizer", "StateUpdated", kNow},
};

// Looks registrations up by path. The helpers leave the Lua stack as they found it, except
// `PushPath`, which adds exactly one value for its caller to pop, whether the path exists or not.
class RegistryTest : public Testing::ApiTest {
protected:
    /// Pushes the value at a dotted path from the global table, or nil; raw reads, so that nothing is bound by looking.
    void PushPath(std::string_view path) {
        // `LUA_GLOBALSINDEX` is a pseudo-index, not a stack slot; pushing the table gives the loop
        // a real slot to replace at each step.
        lua_pushvalue(L(), LUA_GLOBALSINDEX);
        if (path.empty()) return;
        for (const std::string_view part : Engine::Split(path, '.')) {
            // A missing or non-table step ends the walk with nil in the parent's place, because
            // `lua_rawget` must be given a table. The value of the last part is not tested, so a
            // function at the end comes back as it is.
            if (!lua_istable(L(), -1)) {
                lua_pop(L(), 1);
                lua_pushnil(L());
                return;
            }
            // The part is a view into the path with no terminator of its own, hence the push with
            // a length.
            lua_pushlstring(L(), part.data(), part.size());
            lua_rawget(L(), -2);
            // Drops the parent so that the depth stays the same: for `Std.Action`, the globals
            // give way to `Std`, then `Std` to `Action`.
            lua_remove(L(), -2);
        }
    }

    std::string Path(const char* module, const char* name) {
        // Without a module the bare name is used, since a leading dot would give the path an empty
        // first part.
        return *module ? std::string(module) + "." + name : std::string(name);
    }

    const ClassInfo* ClassAt(const std::string& path) {
        PushPath(path);
        // The state identifies a class by the address of its Lua table, so anything but a table
        // gives null at once. The result points to a class record, not into the stack, and is used
        // after the pop.
        const ClassInfo* info = lua_istable(L(), -1) ? lua.ClassOfTable(lua_topointer(L(), -1)) : nullptr;
        lua_pop(L(), 1);
        return info;
    }

    bool HasMember(const ClassInfo& info, const char* name) {
        // The members live in a Lua table held by reference, so it has to be pushed before a name
        // can be looked up. The pop of two then removes the value and that table.
        Engine::Script::Detail::PushReference(L(), info.members);
        lua_getfield(L(), -1, name);
        const bool has = !lua_isnil(L(), -1);
        lua_pop(L(), 2);
        return has;
    }

    bool IsFunction(const std::string& path) {
        PushPath(path);
        // True for a C function only: a function written in Lua, a class table or nil at this path
        // does not count as a constructor.
        const bool function = lua_iscfunction(L(), -1);
        lua_pop(L(), 1);
        return function;
    }

    /// What the registry made at the entry's place, described as the table describes entries; none for nothing.
    std::optional<std::string> Registered(const OwnEntry& entry) {
        const std::string path = Path(entry.module, entry.name);
        if (entry.kind == Kind::Constructor) {
            return IsFunction(path) ? std::optional<std::string>("constructor") : std::nullopt;
        }
        const ClassInfo* info = ClassAt(path);
        // A class whose own name differs from the path counts as absent, so a table that can
        // merely be reached there does not satisfy the row.
        if (!info || info->fullName != path) return std::nullopt;
        // The type `void` marks a library. An `IntToEnum` member settles the matter as enum
        // whatever the type is, before base and members are described.
        const char* kind = info->type == typeid(void) ? "library" : HasMember(*info, "IntToEnum") ? "enum" : "class";
        // How enum objects compare is the binding layer's own business.
        if (HasMember(*info, "IntToEnum")) return "enum";
        const ClassInfo* base = info->Base();
        // For `OskalRoot` this gives `class base=Engine.SceneComponent New=false __eq=true`. A
        // class without a base gets an empty name instead of a read through null.
        return fmt::format("{} base={} New={} __eq={}", kind, base ? base->fullName : "", HasMember(*info, "New"),
                           HasMember(*info, "__eq"));
    }

    // The row's side of the comparison. Its wording has to follow `Registered` exactly, since the
    // two strings are compared as they are.
    static std::string Expected(const OwnEntry& entry) {
        if (entry.kind == Kind::Constructor) return "constructor";
        if (entry.kind == Kind::Enum) return "enum";
        const char* kind = entry.kind == Kind::Library ? "library" : entry.kind == Kind::Enum ? "enum" : "class";
        return fmt::format("{} base={} New={} __eq={}", kind, entry.base, entry.hasNew, entry.hasEq);
    }
};

// Guards the tables themselves against a lost or doubled row, without looking at the registry.
TEST_F(RegistryTest, TheTablesOfTheScriptApiHoldTheirCounts) {
    int classes = 0, libraries = 0, enums = 0, constructors = 0;
    for (const OwnEntry& entry : kOwnEntries) {
        // A comparison adds 1 or 0, so a row counts towards one total; together they make 37 + 7 +
        // 6 + 4 = 54 rows.
        classes += entry.kind == Kind::Class;
        libraries += entry.kind == Kind::Library;
        enums += entry.kind == Kind::Enum;
        constructors += entry.kind == Kind::Constructor;
    }
    EXPECT_EQ(classes, 37);
    EXPECT_EQ(libraries, 7);
    EXPECT_EQ(enums, 6);
    EXPECT_EQ(constructors, 4);
    ASSERT_EQ(std::size(kCallbackRows), 65U);
    // The bridge test relies on this: row 28, for instance, has to sit at index 27 to be found.
    for (std::size_t i = 0; i < std::size(kCallbackRows); ++i) EXPECT_EQ(kCallbackRows[i].row, int(i) + 1);
}

TEST_F(RegistryTest, EveryOwnEntryThatIsHereIsRegisteredAsTheTableSaysAndNoOtherIs) {
    for (const OwnEntry& entry : kOwnEntries) {
        const std::optional<std::string> registered = Registered(entry);
        if (entry.status == kNow) {
            // An absent entry turns into the word "nothing", so a failure shows what was expected
            // beside it.
            EXPECT_EQ(registered.value_or("nothing"), Expected(entry)) << Path(entry.module, entry.name);
        } else {
            EXPECT_EQ(registered, std::nullopt) << Path(entry.module, entry.name) << " is here: mark it kNow";
        }
    }
}

// Walks the bridge's own list rather than the table. Each signature is checked against its row,
// and the collected row numbers are compared as a sequence at the end, which exposes one that is
// missing, extra, doubled or out of order.
TEST_F(RegistryTest, TheBridgeHoldsTheSignaturesThatAreHereInItsOrder) {
    std::vector<int> expected;
    for (const CallbackRow& row : kCallbackRows) {
        if (row.status == kNow) expected.push_back(row.row);
    }
    std::vector<int> rows;
    for (const CallbackType& type : DelegateFactory::Types()) {
        rows.push_back(type.row);
        // Rows count from 1, so `type.row` has to lie between 1 and 65 for this lookup.
        const CallbackRow& row = kCallbackRows[type.row - 1];
        EXPECT_EQ(type.kind, row.kind) << type.row;
        EXPECT_EQ(type.module, row.module) << type.row;
        EXPECT_EQ(type.name, row.name) << type.row;
        // Being listed is not enough: the native type must also be a key of `dict`, and the
        // constructor must already stand at its module's path, where the next check reads it raw.
        EXPECT_TRUE(DelegateFactory::dict.contains(type.type)) << type.row;
        EXPECT_TRUE(IsFunction(Path(row.module, row.name))) << "no constructor for " << row.name;
    }
    EXPECT_EQ(rows, expected);
}

// `__eq` is called by hand because Lua's `==` between an object and nil is false without asking a
// metamethod, which would hide that a destroyed copy equals nil. The list and the array of lines
// both count from 0. `beat` is a named local so that the same function value is added and removed.
TEST_F(RegistryTest, TheFixedNamesOfTheEngineModuleAreThere) {
    Run(R"(
        local v2, v3, vi = Engine.Vector2.New(1, 2), Engine.Vector3.New(1, 2, 3), Engine.Vector2Int.New(4, 5)
        assert(v2.x == 1 and v2.y == 2 and v3.z == 3 and vi.x == 4 and vi.y == 5)
        local object = Engine.SceneObject.New("named")
        assert(object.name == "named" and object.transform.position == Engine.Vector3.zero)
        local copy = Engine.Object.Instantiate(object)
        assert(copy.name == "named" and copy ~= object)
        Engine.Object.DestroyImmediate(copy)
        assert(Engine.Object.__eq(copy, nil))
        Engine.Object.Destroy(object)
        assert(Engine.Resources.Load("Nowhere/Nothing") == nil)
        assert(type(Engine.Time.frameCount) == "number" and type(Engine.Time.deltaTime) == "number")
        assert(Engine.Time.realtimeSinceStartup >= 0)
        assert(Engine.Application.isHeadless == true)
        assert(type(Engine.Application.Quit) == "function")
        local list = Std.Collections.Generic.List_int.New()
        list:Add(7)
        assert(list.Count == 1 and list[0] == 7)
        local function beat() end
        Beat.Update = Beat.Update + beat
        Beat.Update = Beat.Update - beat
        local lines = Tarn.Core.FileSystem.VFileSystem.ReadAllLines("Data/readme.txt", 0)
        assert(lines.Length == 2 and lines[0] == "first" and lines[1] == "second")
    )");
}

TEST_F(RegistryTest, RegistrationIsLoggedWithItsDuration) {
    // Must exist before `Bind` runs, since the line is written during registration. A second state
    // is bound here so that this happens while the capture listens.
    Testing::LogCapture capture;
    Engine::Script::LuaState other;
    LuaBinder::Bind(other.Get());
    // Only the start is matched because the duration changes from run to run.
    ASSERT_THAT(capture.Infos(), testing::Contains(testing::StartsWith("Register lua type cost time: ")));
}

TEST_F(RegistryTest, TheBindingLayersLoggerAndProfilerAreGlobalLibraries) {
    Testing::LogCapture capture;
    // The profiler calls give nothing to compare; they pass by raising no error. The warning must
    // arrive as exactly this text, with nothing added.
    Run(R"(
        Logger.LogWarning("from a script")
        Profiler.BeginSample("step")
        Profiler.EndSample()
    )");
    EXPECT_THAT(capture.Warnings(), testing::Contains("from a script"));
}

TEST_F(RegistryTest, ATypeBoundOnFirstNeedIsBoundWhenAScriptReachesIt) {
    // The raw read has to come before the `Eval`: it shows that the name is still unbound and, by
    // skipping metamethods, does not bind it.
    PushPath("Engine.RenderTexture");
    EXPECT_TRUE(lua_isnil(L(), -1));
    lua_pop(L(), 1);
    // Ordinary indexing binds the type on the way to `New`; the width of 4 is the first argument.
    EXPECT_EQ(Eval("Engine.RenderTexture.New(4, 2, 16).width"), "4");
    // The same kind of raw lookup now finds the class, so the binding stayed in the module table.
    EXPECT_NE(ClassAt("Engine.RenderTexture"), nullptr);
}

} // namespace
} // namespace Tarn::LuaBind
