/*
 * Fills the `Std` module with callback constructors, an exception type and list classes for a
 * fixed set of element types. A list of another element type needs its own `BindList` line here.
 */
#include "battle/base_info.h"
#include "battle/battle_types.h"
#include "battle/comb.h"
#include "battle/settings.h"
#include "engine/base/math.h"
#include "engine/script/binding.h"
#include "luabind/conversions.h"
#include "luabind/delegate_factory.h"
#include "luabind/modules.h"

// `Std`: the language library's callback constructors, its error objects and its lists.

namespace Tarn::LuaBind {

using Engine::Script::BindList;
using Engine::Script::Module;

namespace {

// Serves both `Message` and `__tostring`, so both give the same text. An empty exception pointer
// throws here, before `MessageOf` sees it.
std::string Message(const std::exception_ptr& error) {
    if (!error) throw Engine::NullReferenceError("The exception is nil.");
    return Engine::MessageOf(error);
}

} // namespace

void BindStd(const Module& language) {
    DelegateFactory::AddConstructors(language);
    language.ValueType<std::exception_ptr>("Exception").Property("Message", &Message).Method("__tostring", &Message);

    // The list classes, by the naming rule.
    const Module generic = language.Sub("Collections").Sub("Generic");
    // The name is `List_` and the element's path with underscores: `pell::ruk::BaseInfo` gives
    // `List_pell_ruk_BaseInfo`. The `Ref` around an element does not show in the name.
    BindList<Engine::Ref<pell::ruk::BaseInfo>>(generic, "List_pell_ruk_BaseInfo");
    BindList<Engine::Ref<pell::ruk::Comb>>(generic, "List_pell_ruk_Comb");
    BindList<Engine::Ref<pell::ruk::CombSetting>>(generic, "List_pell_ruk_CombSetting");
    BindList<int>(generic, "List_int");
    BindList<pell::ruk::CombType>(generic, "List_pell_ruk_CombType");
    BindList<Engine::Vector3>(generic, "List_Engine_Vector3");
    BindList<std::string>(generic, "List_string");
}

} // namespace Tarn::LuaBind
