#pragma once

#include "engine/script/forwarders.h"

#include <any>
#include <span>
#include <string_view>
#include <typeindex>
#include <unordered_map>

namespace Tarn::LuaBind {

/// Whose callback type it is, which decides where its script constructor lives.
enum class CallbackKind {
    Own,      ///< The program's own: in the module of the class that declares it.
    Language, ///< The language library's generic callbacks: in `Std`, named by the naming rule.
    Engine,   ///< The engine's and its packages': in an events module, or in a module named after the declaring class.
};

/// One callback signature that scripts may pass where native code expects a callback.
struct CallbackType {
    using Make = std::any (*)(lua_State* state, int function, int self, bool withSelf);

    int row; ///< Its place in the bridge's table, from 1.
    CallbackKind kind;
    std::string_view module; ///< The module of its script constructor.
    std::string_view name;   ///< The script constructor's name.
    std::type_index type;    ///< The `Engine::Delegate` type.
    Make make;               ///< A callback for the function at `function` (nil: the shared do-nothing one).
    void (*addConstructor)(const Engine::Script::Module& module, std::string_view name);
    void (*registerType)(lua_State* state, std::string_view fullName);
};

/// The callback bridge: turns script functions, with or without a self table, into the native callbacks of the
/// registered signatures, and finds the subscriptions of a script function in an event. The same function (and self)
/// always reaches native code through one forwarder, so callbacks made from it compare equal. Main thread.
class DelegateFactory {
public:
    /// Every signature, in the table's order. Readable before `Init`: the registry places constructors from it.
    static std::span<const CallbackType> Types();

    /// The make operation of each registered callback type.
    static std::unordered_map<std::type_index, CallbackType::Make> dict;

    /// Fills `dict` and makes every signature known to the binding layer of the state. Once, after `LuaBinder::Bind`.
    static void Init(lua_State* state);

    /// Puts into a module the script constructors that the table places there.
    static void AddConstructors(const Engine::Script::Module& module);

    /// A callback of a type known only at run time, for the function at `function` and the self table at `self`
    /// (0 for the form without self). Throws `ScriptError` "Delegate {0} not register" for a type without an entry.
    static std::any CreateDelegate(const std::type_info& type, lua_State* state, int function, int self = 0);

    template <class Signature>
    static Engine::Delegate<Signature> CreateDelegate(lua_State* state, int function, int self = 0) {
        return std::any_cast<Engine::Delegate<Signature>>(
            CreateDelegate(typeid(Engine::Delegate<Signature>), state, function, self));
    }

    /// Takes out of `chain` the first subscription made from the script function; the chain is unchanged when there
    /// is none.
    template <class... A>
    static void RemoveDelegate(Engine::Event<A...>& chain, const Engine::Script::ScriptFunction& function) {
        RemoveFirst(chain, [&](const Forwarder<A...>& forwarder) { return forwarder.core->function == function; });
    }

    /// Takes out the first subscription of the same script function and self as `callback`, or else `callback`
    /// itself, as any callback leaves an event.
    template <class... A>
    static void RemoveDelegate(Engine::Event<A...>& chain, const Engine::Delegate<void(A...)>& callback) {
        const Forwarder<A...>* given = callback.template Target<Forwarder<A...>>();
        if (!given) {
            chain -= callback;
            return;
        }
        RemoveFirst(chain, [&](const Forwarder<A...>& forwarder) {
            return forwarder.core->function == given->core->function && forwarder.core->self == given->core->self;
        });
    }

private:
    template <class... A>
    using Forwarder = Engine::Script::Detail::Forwarder<void, A...>;

    template <class... A, class Match>
    static void RemoveFirst(Engine::Event<A...>& chain, Match&& match) {
        Engine::Delegate<void(A...)> found;
        chain.ForEach([&](const Engine::Delegate<void(A...)>& handler) {
            const Forwarder<A...>* forwarder = handler.template Target<Forwarder<A...>>();
            if (!found && forwarder && match(*forwarder)) found = handler;
        });
        if (found) chain -= found;
    }
};

} // namespace Tarn::LuaBind
