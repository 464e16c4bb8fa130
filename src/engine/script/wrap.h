#pragma once

#include "engine/script/stack.h"
#include "engine/script/trampoline.h"

#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

// Wrap functions: the native functions that scripts call. Each reads its arguments from the stack with the checked
// conversions, calls one native callable and pushes the result, under the trampoline. The argument counts, the choice
// among overloads and the error texts are here, once.

namespace Engine::Script {

namespace Detail {

template <class... T>
struct Types {
    static constexpr int size = sizeof...(T);
};

/// The parameters and result of a callable, and the class of a member function.
template <class F>
struct Callable : Callable<decltype(&F::operator())> {
    using Class = void; // a function object's own class is not an instance of anything bound
};

template <class R, class... A>
struct Callable<R (*)(A...)> {
    using Result = R;
    using Parameters = Types<A...>;
    using Class = void;
};
template <class R, class... A>
struct Callable<R (*)(A...) noexcept> : Callable<R (*)(A...)> {};

#define TARN_SCRIPT_MEMBER(qualifiers)           \
    template <class R, class C, class... A>      \
    struct Callable<R (C::*)(A...) qualifiers> { \
        using Result = R;                        \
        using Parameters = Types<A...>;          \
        using Class = C;                         \
    };
TARN_SCRIPT_MEMBER()
TARN_SCRIPT_MEMBER(const)
TARN_SCRIPT_MEMBER(noexcept)
TARN_SCRIPT_MEMBER(const noexcept)
#undef TARN_SCRIPT_MEMBER

template <class F>
concept MemberFunction = std::is_member_function_pointer_v<F>;

/// A parameter list without its first parameter, which is `Head`.
template <class List>
struct Rest {
    using Head = void;
    using Type = Types<>;
};
template <class First, class... Tail>
struct Rest<Types<First, Tail...>> {
    using Head = First;
    using Type = Types<Tail...>;
};

/// How one parameter is read: with the checked conversion, but for an out-parameter, which is not read and whose
/// value is pushed after the result.
template <class Parameter>
struct Argument {
    using Type = decltype(Stack<Plain<Parameter>>::Read(nullptr, 0));
    static bool Test(lua_State* state, int index) { return Stack<Plain<Parameter>>::Test(state, index); }
    static Type Read(lua_State* state, int index) { return Stack<Plain<Parameter>>::Read(state, index); }
    static decltype(auto) Pass(Type& value) {
        if constexpr (std::is_lvalue_reference_v<Type>) {
            return static_cast<Type>(value);
        } else {
            return std::move(value);
        }
    }
    static int PushOut(lua_State*, const Type&) { return 0; }
};

template <class T>
struct Argument<Out<T>&> {
    using Type = Out<T>;
    static bool Test(lua_State*, int) { return true; }
    static Type Read(lua_State*, int) { return {}; }
    static Out<T>& Pass(Type& value) { return value; }
    static int PushOut(lua_State* state, const Type& out) {
        Stack<Plain<T>>::Push(state, out.value);
        return 1;
    }
};

/// How a script calls one native callable: `Self` is the bound class for an instance method, void for a function.
/// A member function takes the instance; another callable given as a method takes it as its first parameter.
template <class Self, class F>
struct Shape {
    using Signature = Callable<F>;
    static constexpr bool kInstance = !std::is_void_v<Self>;
    static constexpr bool kMember = MemberFunction<F>;
    using Script = std::conditional_t<kInstance && !kMember, typename Rest<typename Signature::Parameters>::Type,
                                      typename Signature::Parameters>;
    /// The number of values that the script passes, the instance included.
    static constexpr int kCount = Script::size + (kInstance ? 1 : 0);

    static bool Test(lua_State* state) { return TestAll(state, Script{}); }

    /// Reads, calls and pushes; the number of results.
    static int Call(lua_State* state, const F& callable, const ClassInfo* self) {
        return CallWith(state, callable, self, Script{}, std::make_index_sequence<Script::size>());
    }

private:
    static constexpr int kFirst = kInstance ? 2 : 1;

    template <class... A>
    static bool TestAll([[maybe_unused]] lua_State* state, Types<A...>) {
        [[maybe_unused]] int index = kFirst;
        return (Argument<A>::Test(state, index++) && ...);
    }

    static decltype(auto) Instance(lua_State* state, const ClassInfo* self) {
        if constexpr (kMember) {
            return *static_cast<Self*>(ReadInstance(state, 1, *self));
        } else {
            using First = typename Rest<typename Signature::Parameters>::Head;
            return Stack<Plain<First>>::Read(state, 1);
        }
    }

    template <class... A, std::size_t... I>
    static int CallWith(lua_State* state, const F& callable, [[maybe_unused]] const ClassInfo* self, Types<A...>,
                        std::index_sequence<I...>) {
        using R = typename Signature::Result;
        // Braces read the arguments in their order.
        std::tuple<typename Argument<A>::Type...> values{Argument<A>::Read(state, kFirst + static_cast<int>(I))...};
        const auto invoke = [&]() -> decltype(auto) {
            if constexpr (kInstance) {
                decltype(auto) instance = Instance(state, self);
                return std::invoke(callable, instance, Argument<A>::Pass(std::get<I>(values))...);
            } else {
                return std::invoke(callable, Argument<A>::Pass(std::get<I>(values))...);
            }
        };
        int results = 0;
        if constexpr (std::is_void_v<R>) {
            invoke();
        } else {
            decltype(auto) result = invoke();
            Stack<Plain<R>>::Push(state, result);
            results = 1;
        }
        ((results += Argument<A>::PushOut(state, std::get<I>(values))), ...);
        return results;
    }
};

/// What a wrap function keeps: its callables, the class of its instance, and its full name for errors.
template <class Self, class... F>
struct Overloads {
    std::tuple<F...> callables;
    const ClassInfo* self = nullptr;
    std::string fullName;
    bool constructor = false;
};

/// Userdata that holds a native value with a destructor for as long as the interpreter holds it.
/// Gives the userdata at the top the metatable that runs a held value's destructor.
void SetHeldMetatable(lua_State* state);

/// A native value kept by the interpreter; the destructor comes first, where the shared "__gc" finds it.
template <class T>
struct HeldBlock {
    void (*destroy)(void*);
    T value;
};

template <class T>
T* NewHeld(lua_State* state, T value) {
    void* memory = lua_newuserdata(state, sizeof(HeldBlock<T>));
    auto* block = new (memory)
        HeldBlock<T>{[](void* self) { static_cast<HeldBlock<T>*>(self)->~HeldBlock<T>(); }, std::move(value)};
    SetHeldMetatable(state);
    return &block->value;
}

/// The value held in a wrap function's upvalue.
template <class T>
T& Held(lua_State* state, int upvalue) {
    return static_cast<HeldBlock<T>*>(lua_touserdata(state, lua_upvalueindex(upvalue)))->value;
}

[[noreturn]] void ThrowCount(lua_State* state);
[[noreturn]] void ThrowNoOverload(std::string_view fullName, bool constructor);

template <class Self, class... F>
int Dispatch(lua_State* state) {
    const auto& entry = Held<Overloads<Self, F...>>(state, 1);
    const int count = lua_gettop(state);
    if constexpr (sizeof...(F) == 1) {
        using Only = Shape<Self, F...>;
        if (count != Only::kCount) {
            if (entry.constructor) ThrowNoOverload(entry.fullName, true);
            ThrowCount(state);
        }
        return Only::Call(state, std::get<0>(entry.callables), entry.self);
    } else {
        // A count that one signature alone takes selects it; a shared count goes by the type tests, in order.
        const int sharing = ((Shape<Self, F>::kCount == count ? 1 : 0) + ...);
        int results = -1;
        const auto attempt = [&]<std::size_t I>(std::integral_constant<std::size_t, I>) {
            using One = Shape<Self, std::tuple_element_t<I, std::tuple<F...>>>;
            if (results >= 0 || One::kCount != count) return;
            if (sharing > 1 && !One::Test(state)) return;
            results = One::Call(state, std::get<I>(entry.callables), entry.self);
        };
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (attempt(std::integral_constant<std::size_t, I>()), ...);
        }
        (std::make_index_sequence<sizeof...(F)>());
        if (results < 0) ThrowNoOverload(entry.fullName, entry.constructor);
        return results;
    }
}

template <class Self, class... F>
int Wrap(lua_State* state) {
    return Guarded(state, [state] { return Dispatch<Self, F...>(state); });
}

/// Pushes the wrap function of an overload set. `Self` is the bound class of an instance method, or void.
template <class Self, class... F>
void PushWrap(lua_State* state, Overloads<Self, F...> entry) {
    NewHeld(state, std::move(entry));
    lua_pushcclosure(state, Wrap<Self, F...>, 1);
}

} // namespace Detail
} // namespace Engine::Script
