/*
 * Maps callback signatures to the operations that build, name and register them for scripts. One
 * static table holds a row per script constructor, and each row carries function pointers
 * instantiated from its signature, so code that knows a type only at run time can still reach
 * typed code. AddConstructors reads the table directly, whereas CreateDelegate looks types up in
 * the shared dict, which stays empty until Init has filled it. A signature without a row cannot be
 * created through CreateDelegate.
 */
#include "luabind/delegate_factory.h"

#include "asset/asset_ref.h"
#include "asset/subpackage_state.h"
#include "battle/base_info.h"
#include "battle/battle_records.h"
#include "battle/battle_types.h"
#include "battle/comb.h"
#include "battle/presentation/battle_op_ui_gesture.h"
#include "battle/settings.h"
#include "core/filesystem/outer_package.h"
#include "engine/audio/audio_clip.h"
#include "engine/base/names.h"
#include "engine/content/load_operation.h"
#include "engine/content/sprite.h"
#include "engine/input/gesture_recognizer.h"
#include "engine/render/camera.h"
#include "engine/scene/application.h"
#include "engine/script/collections.h"
#include "engine/script/enums.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_validator.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "luabind/conversions.h"
#include "ui/tarn_recycle_scroll_list.h"

#include <array>

namespace Tarn::LuaBind {

namespace {

using Engine::Ref;
using Engine::Value;
using Engine::Vector2;
using Engine::Vector3;
using ObjectRef = Engine::Ref<Engine::Object>;
using Engine::Script::Stack;

// Builds the callback for one signature and hides its type in std::any, so that all signatures
// share the one function pointer type CallbackType::Make. The any has to hold exactly
// Engine::Delegate<Signature>, because the typed CreateDelegate in the header casts it back to
// that type and std::any_cast throws on a different one.
template <class Signature>
std::any MakeOf(lua_State* state, int function, int self, bool withSelf) {
    using Callback = Engine::Delegate<Signature>;
    // Zero is not a valid stack index, so it is tested before Lua is asked about it. A missing or
    // nil function yields the shared do-nothing callback and not an empty result.
    if (function == 0 || lua_isnil(state, function)) return Stack<Callback>::Nothing();
    // Without a self table the index is forced to 0, so a stray value in self cannot reach the
    // forwarder.
    return Stack<Callback>::Make(state, function, withSelf ? self : 0, withSelf);
}

// Gives Row a plain function address of the exact type that CallbackType::addConstructor stores.
template <class Signature>
void AddConstructorOf(const Engine::Script::Module& module, std::string_view name) {
    Engine::Script::AddCallbackConstructor<Signature>(module, name);
}

// The counterpart for CallbackType::registerType, called by Init once for each row.
template <class Signature>
void RegisterOf(lua_State* state, std::string_view fullName) {
    Engine::Script::RegisterCallback<Signature>(state, fullName);
}

// Left undefined on purpose of matching: naming a callback type that is no Engine::Delegate fails
// to compile instead of producing a wrong row.
template <class Callback>
struct SignatureOf;

// Takes the signature back out of a delegate type, for example void(int) out of
// Engine::Delegate<void(int)>.
template <class Signature>
struct SignatureOf<Engine::Delegate<Signature>> {
    using Type = Signature;
};

// Derives everything in a row that depends on the signature from the one template argument, so the
// type key and the three operations cannot disagree. The module and name are stored as views, so
// they must refer to text that lives as long as the table, as string literals do.
template <class Signature>
CallbackType Row(int row, CallbackKind kind, std::string_view module, std::string_view name) {
    return {row,
            kind,
            module,
            name,
            typeid(Engine::Delegate<Signature>),
            &MakeOf<Signature>,
            &AddConstructorOf<Signature>,
            &RegisterOf<Signature>};
}

constexpr CallbackKind kLanguage = CallbackKind::Language;
constexpr std::string_view kStd = "Std";
constexpr std::string_view kEvents = "Engine.Events";
constexpr CallbackKind kEngine = CallbackKind::Engine;

/// The row of a callback type that the engine declares.
template <class Callback>
CallbackType EngineRow(int row, std::string_view module, std::string_view name) {
    // Spares the table from repeating signatures that the engine already declares: if the engine
    // changes such a callback type, the row follows at the next build. The kind is fixed to
    // Engine, which is why row 26, a Std entry with an engine-declared signature, uses Row with
    // SignatureOf instead.
    return Row<typename SignatureOf<Callback>::Type>(row, kEngine, module, name);
}

using ByteBuffer = Framework::Network::Lua::ByteBuffer;
using Framework::Asset::IAssetRef;
using Framework::Asset::SubpackageError;
using Framework::Asset::SubpackageState;
using Framework::UI::TarnRecycleScrollList;
using Framework::UI::TarnScrollerCellView;

// The bridge's table. Rows of one signature share one callback class, named by the first of them that is bound;
// each row still has its constructor in its own module.
const std::vector<CallbackType>& Table() {
    // Built on the first call, so it is ready for callers that run before Init and does not depend
    // on the order in which static objects are set up. Rows are visited in this order by Init and
    // AddConstructors, so moving one can change which name a shared signature gets. Parameter
    // types count as part of the key: void(int) and void(float) are separate entries, while rows 4
    // and 19 are both void(int) and share one.
    static const std::vector<CallbackType> table = {
        Row<void()>(1, kLanguage, kStd, "Action"),
        Row<void()>(2, kEngine, kEvents, "UIAction"),
        Row<bool(int)>(3, kLanguage, kStd, "Predicate_int"),
        Row<void(int)>(4, kLanguage, kStd, "Action_int"),
        Row<int(int, int)>(5, kLanguage, kStd, "Comparison_int"),
        Row<int(int)>(6, kLanguage, kStd, "Func_int_int"),
        Row<void(std::string, ObjectRef, Value)>(7, kLanguage, kStd, "Action_string_Engine_Object_object"),
        EngineRow<Engine::Camera::DrawCallback>(8, "Engine.Camera", "DrawCallback"),
        EngineRow<Engine::Application::AdvertisingIdCallback>(9, "Engine.Application", "AdvertisingIdCallback"),
        EngineRow<Engine::Action>(10, "Engine.Application", "LowMemoryCallback"),
        EngineRow<Engine::Application::LogCallback>(11, "Engine.Application", "LogCallback"),
        Row<void(bool)>(12, kLanguage, kStd, "Action_bool"),
        Row<void(std::string)>(13, kLanguage, kStd, "Action_string"),
        Row<bool()>(14, kLanguage, kStd, "Func_bool"),
        EngineRow<Engine::AudioClip::SampleReader>(15, "Engine.AudioClip", "SampleReader"),
        EngineRow<Engine::AudioClip::PositionCallback>(16, "Engine.AudioClip", "PositionCallback"),
        Row<void(Ref<Engine::LoadOperation>)>(17, kLanguage, kStd, "Action_Engine_LoadOperation"),
        Row<Engine::List<std::string>()>(18, kLanguage, kStd, "Func_Std_Collections_Generic_List_string"),
        Row<void(int)>(19, kEngine, kEvents, "UIAction_int"),
        EngineRow<Engine::InputValidator>(20, "Engine.UI.InputField", "Validator"),
        Row<void(std::string)>(21, kEngine, kEvents, "UIAction_string"),
        Row<void(bool)>(22, kEngine, kEvents, "UIAction_bool"),
        Row<void(float)>(23, kEngine, kEvents, "UIAction_float"),
        Row<void(Vector2)>(24, kEngine, kEvents, "UIAction_Engine_Vector2"),
        EngineRow<Engine::Canvas::PreRenderCallback>(25, "Engine.Canvas", "PreRenderCallback"),
        Row<SignatureOf<Engine::LayoutUtility::Property>::Type>(26, kLanguage, kStd,
                                                                "Func_Engine_SceneComponent_float"),
        EngineRow<Engine::RectTransform::ReapplyCallback>(27, "Engine.RectTransform", "ReapplyCallback"),
        Row<void(std::string)>(28, CallbackKind::Own, "Tarn.Framework.Asset.AssetManager", "LoadAssetHandler"),
        Row<void(ObjectRef, Value)>(29, kLanguage, kStd, "Action_Engine_Object_object"),
        Row<void(std::shared_ptr<IAssetRef>, Value)>(30, kLanguage, kStd,
                                                     "Action_Tarn_Framework_Asset_IAssetRef_object"),
        Row<void(bool, float, Value)>(31, kLanguage, kStd, "Action_bool_float_object"),
        Row<void(double, double, double, SubpackageState, SubpackageError)>(
            32, kLanguage, kStd,
            "Action_double_double_double_Tarn_Framework_Asset_SubpackageState_Tarn_Framework_Asset_SubpackageError"),
        Row<void(std::string, Ref<Engine::Sprite>)>(33, kLanguage, kStd, "Action_string_Engine_Sprite"),
        Row<void(std::exception_ptr)>(34, kLanguage, kStd, "Action_Std_Exception"),
        Row<void(int, const ByteBuffer&)>(35, kLanguage, kStd, "Action_int_Tarn_Framework_Network_Lua_ByteBuffer"),
        Row<void(std::string, ObjectRef, Value, Value)>(36, kLanguage, kStd,
                                                        "Action_string_Engine_Object_object_object"),
        Row<void(int, ObjectRef, Value, Value)>(37, kLanguage, kStd, "Action_int_Engine_Object_object_object"),
        Row<void(Ref<Engine::RectTransform>)>(38, kLanguage, kStd, "Action_Engine_RectTransform"),
        Row<void(Ref<Engine::RectTransform>, int, int)>(39, kLanguage, kStd, "Action_Engine_RectTransform_int_int"),
        Row<int()>(40, kLanguage, kStd, "Func_int"),
        Row<float(int)>(41, kLanguage, kStd, "Func_int_float"),
        Row<Ref<TarnScrollerCellView>(TarnRecycleScrollList::Templates, int)>(
            42, kLanguage, kStd,
            "Func_Std_Collections_Generic_List_Tarn_Framework_UI_TarnScrollerCellView_int_Tarn_Framework_UI_"
            "TarnScrollerCellView"),
        EngineRow<Engine::InputValidator>(43, "TextPackage.InputField", "Validator"),
        Row<void(pell::ruk::UIEventInfo)>(44, kLanguage, kStd, "Action_pell_ruk_UIEventInfo"),
        Row<void(pell::ruk::BattleResultInfo)>(45, CallbackKind::Own, "pell.ruk.Battle", "OnGameOverDelegate"),
        Row<bool(Ref<pell::ruk::BaseInfo>)>(46, kLanguage, kStd, "Predicate_pell_ruk_BaseInfo"),
        Row<void(Ref<pell::ruk::BaseInfo>)>(47, kLanguage, kStd, "Action_pell_ruk_BaseInfo"),
        Row<int(Ref<pell::ruk::BaseInfo>, Ref<pell::ruk::BaseInfo>)>(48, kLanguage, kStd,
                                                                     "Comparison_pell_ruk_BaseInfo"),
        Row<bool(Ref<pell::ruk::Comb>)>(49, kLanguage, kStd, "Predicate_pell_ruk_Comb"),
        Row<void(Ref<pell::ruk::Comb>)>(50, kLanguage, kStd, "Action_pell_ruk_Comb"),
        Row<int(Ref<pell::ruk::Comb>, Ref<pell::ruk::Comb>)>(51, kLanguage, kStd, "Comparison_pell_ruk_Comb"),
        Row<bool(Ref<pell::ruk::CombSetting>)>(52, kLanguage, kStd, "Predicate_pell_ruk_CombSetting"),
        Row<void(Ref<pell::ruk::CombSetting>)>(53, kLanguage, kStd, "Action_pell_ruk_CombSetting"),
        Row<int(Ref<pell::ruk::CombSetting>, Ref<pell::ruk::CombSetting>)>(54, kLanguage, kStd,
                                                                           "Comparison_pell_ruk_CombSetting"),
        Row<bool(pell::ruk::CombType)>(55, kLanguage, kStd, "Predicate_pell_ruk_CombType"),
        Row<void(pell::ruk::CombType)>(56, kLanguage, kStd, "Action_pell_ruk_CombType"),
        Row<int(pell::ruk::CombType, pell::ruk::CombType)>(57, kLanguage, kStd, "Comparison_pell_ruk_CombType"),
        Row<bool(Vector3)>(58, kLanguage, kStd, "Predicate_Engine_Vector3"),
        Row<void(Vector3)>(59, kLanguage, kStd, "Action_Engine_Vector3"),
        Row<int(Vector3, Vector3)>(60, kLanguage, kStd, "Comparison_Engine_Vector3"),
        Row<void(Ref<Engine::GestureRecognizer>, Engine::Touch)>(
            61, CallbackKind::Own, "pell.ruk.tools.BattleOpUiGesture", "OnPanGestureUpdateCallback"),
        Row<void(float, float)>(62, CallbackKind::Own, "pell.ruk.tools.BattleOpUiGesture", "OnTapGestureEndCallback"),
        EngineRow<Engine::MainThreadCallback>(63, "Gestures", "MainThreadCallback"),
        EngineRow<Engine::GestureRecognizer::UpdatedCallback>(64, "Gestures", "GestureRecognizerUpdated"),
        EngineRow<Engine::GestureRecognizer::StateUpdatedCallback>(65, "Gestures.GestureRecognizer", "StateUpdated"),
    };
    return table;
}

// Joins module and name with a dot: row 1 gives Std.Action and row 63 gives
// Gestures.MainThreadCallback.
std::string FullName(const CallbackType& type) {
    return std::string(type.module) + "." + std::string(type.name);
}

} // namespace

// Shared by all script states; this works because a make operation receives its state as an
// argument and the map stores none.
std::unordered_map<std::type_index, CallbackType::Make> DelegateFactory::dict;

// The span points into the static table, so it stays valid for the rest of the process.
std::span<const CallbackType> DelegateFactory::Types() {
    return Table();
}

void DelegateFactory::Init(lua_State* state) {
    // Starting from an empty map makes a repeated call rebuild the entries.
    dict.clear();
    // emplace keeps the first entry of a repeated type. Nothing is lost by that, since rows of one
    // signature carry the same make function: rows 1 and 2 both point to MakeOf<void()>.
    for (const CallbackType& type : Types()) dict.emplace(type.type, type.make);
    // Registration runs over all rows, repeats included, and the binding layer sees them in table
    // order. The full name is a temporary string that dies when the call returns, so the view
    // passed on is good for the length of that call only.
    for (const CallbackType& type : Types()) type.registerType(state, FullName(type));
}

// Scans the whole table for each module, which is cheap at this size and keeps placement in the
// rows alone. A module that no row names is left as it was.
void DelegateFactory::AddConstructors(const Engine::Script::Module& module) {
    for (const CallbackType& type : Types()) {
        // The path must match exactly, without regard to parents or children. The module
        // Engine.Application gets AdvertisingIdCallback, LowMemoryCallback and LogCallback, while
        // a module with the path Engine gets none of them.
        if (type.module == module.Path()) type.addConstructor(module, type.name);
    }
}

// Looks up the make operation by the run-time type and runs it. The self index doubles as a flag:
// 0 asks for the form without self, and any other index is passed on with withSelf set.
std::any DelegateFactory::CreateDelegate(const std::type_info& type, lua_State* state, int function, int self) {
    const auto found = dict.find(type);
    // The lookup comes before the function is looked at, so an unregistered type throws even when
    // the script passed nil. The same happens for every type if Init has not run yet.
    if (found == dict.end()) {
        throw Engine::Script::ScriptError(fmt::format("Delegate {} not register", Engine::FullTypeName(type)));
    }
    return found->second(state, function, self, self != 0);
}

} // namespace Tarn::LuaBind
