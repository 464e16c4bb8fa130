#pragma once

#include "engine/base/list.h"
#include "engine/script/forwarders.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// Lists and arrays in scripts. A `List<T>` is shared with native code and is the same Lua value wherever it comes
// from; a `std::vector<T>` reaches a script as an array object of its own. Both count from 0: `list[0]` is the first
// item, `list.Count` and `array.Length` the number of them, and an index outside them is an error.

namespace Engine::Script {

namespace Detail {

int IndexAt(lua_State* state, int index, std::size_t size);

template <class Container>
Container& ContainerAt(lua_State* state) {
    return *static_cast<Container*>(ReadInstance(state, 1, ClassOf<Container>(state)));
}

template <class List>
int ListGet(lua_State* state) {
    return Guarded(state, [state] {
        const List& list = ContainerAt<List>(state);
        Stack<Plain<typename List::value_type>>::Push(state, list[IndexAt(state, 2, list.Items().size())]);
        return 1;
    });
}

template <class List>
int ListSet(lua_State* state) {
    return Guarded(state, [state] {
        const List& list = ContainerAt<List>(state);
        list.Items()[IndexAt(state, 2, list.Items().size())] = Stack<typename List::value_type>::Read(state, 3);
        return 0;
    });
}

template <class T>
using SharedArray = std::shared_ptr<std::vector<T>>;

template <class T>
int ArrayGet(lua_State* state) {
    return Guarded(state, [state] {
        const std::vector<T>& items = *ContainerAt<SharedArray<T>>(state);
        Stack<T>::Push(state, items[IndexAt(state, 2, items.size())]);
        return 1;
    });
}

template <class T>
int ArraySet(lua_State* state) {
    return Guarded(state, [state] {
        std::vector<T>& items = *ContainerAt<SharedArray<T>>(state);
        items[IndexAt(state, 2, items.size())] = Stack<T>::Read(state, 3);
        return 0;
    });
}

/// A table of the items, from 1 as Lua counts.
template <class Items>
int ItemsToTable(lua_State* state, const Items& items) {
    lua_createtable(state, static_cast<int>(items.size()), 0);
    int index = 0;
    for (const auto& item : items) {
        Stack<Plain<decltype(item)>>::Push(state, item);
        lua_rawseti(state, -2, ++index);
    }
    return 1;
}

template <class T>
const ClassInfo& ArrayClass(lua_State* state) {
    if (const ClassInfo* known = LuaState::Of(state).FindClass(typeid(SharedArray<T>))) return *known;
    ClassInfo& info = NewHiddenValueClass<SharedArray<T>>(state, "Array");
    ClassBuilder<SharedArray<T>>(state, info)
        .Property("Length", [](const SharedArray<T>& items) { return static_cast<int>(items->size()); })
        .Raw("ToTable",
             [](lua_State* s) { return Guarded(s, [s] { return ItemsToTable(s, *ContainerAt<SharedArray<T>>(s)); }); })
        .Indexer(ArrayGet<T>, ArraySet<T>);
    return info;
}

/// Pushes a list as the Lua value it already is in the script, if it is one.
void PushIdentity(lua_State* state, const void* identity, const std::function<void()>& make);

} // namespace Detail

template <class T>
struct Stack<List<T>> {
    static bool Test(lua_State* state, int index) {
        if (lua_isnil(state, index)) return true;
        const Detail::Box* box = Detail::ToBoxOf(state, index, Detail::ClassOf<List<T>>(state));
        return box && box->type == &Detail::ClassOf<List<T>>(state);
    }
    static List<T> Read(lua_State* state, int index) {
        if (lua_isnil(state, index)) return nullptr;
        const ClassInfo& type = Detail::ClassOf<List<T>>(state);
        const Detail::Box* box = Detail::ToBoxOf(state, index, type);
        if (!box || box->type != &type) Detail::ThrowExpected(state, index, type.fullName);
        return *static_cast<const List<T>*>(box->pointer);
    }
    static void Push(lua_State* state, const List<T>& list) {
        if (!list) {
            lua_pushnil(state);
            return;
        }
        Detail::PushIdentity(state, list.Identity(),
                             [&] { Detail::PushValue(state, Detail::ClassOf<List<T>>(state), list); });
    }
};

/// An array: read from an array object of the same items, or from a table of them.
template <class T>
struct Stack<std::vector<T>> {
    static bool Test(lua_State* state, int index) {
        if (lua_isnil(state, index) || lua_istable(state, index)) return true;
        const ClassInfo& type = Detail::ArrayClass<T>(state);
        const Detail::Box* box = Detail::ToBoxOf(state, index, type);
        return box && box->type == &type;
    }
    static std::vector<T> Read(lua_State* state, int index) {
        if (lua_isnil(state, index)) return {};
        if (lua_istable(state, index)) {
            std::vector<T> items;
            const int count = static_cast<int>(lua_objlen(state, index));
            for (int i = 1; i <= count; ++i) {
                lua_rawgeti(state, index, i);
                items.push_back(Stack<T>::Read(state, -1));
                lua_pop(state, 1);
            }
            return items;
        }
        const ClassInfo& type = Detail::ArrayClass<T>(state);
        const Detail::Box* box = Detail::ToBoxOf(state, index, type);
        if (!box || box->type != &type) Detail::ThrowExpected(state, index, "array");
        return **static_cast<const Detail::SharedArray<T>*>(box->pointer);
    }
    static void Push(lua_State* state, std::vector<T> items) {
        Detail::PushValue(state, Detail::ArrayClass<T>(state), std::make_shared<std::vector<T>>(std::move(items)));
    }
};

/// An array shared with native code, by reference both ways: what a script writes to its items, native code reads,
/// as a sample reader's caller does.
template <class T>
struct Stack<std::shared_ptr<std::vector<T>>> {
    static bool Test(lua_State* state, int index) {
        if (lua_isnil(state, index)) return true;
        const ClassInfo& type = Detail::ArrayClass<T>(state);
        const Detail::Box* box = Detail::ToBoxOf(state, index, type);
        return box && box->type == &type;
    }
    static std::shared_ptr<std::vector<T>> Read(lua_State* state, int index) {
        if (lua_isnil(state, index)) return nullptr;
        const ClassInfo& type = Detail::ArrayClass<T>(state);
        const Detail::Box* box = Detail::ToBoxOf(state, index, type);
        if (!box || box->type != &type) Detail::ThrowExpected(state, index, "array");
        return *static_cast<const Detail::SharedArray<T>*>(box->pointer);
    }
    static void Push(lua_State* state, const std::shared_ptr<std::vector<T>>& items) {
        if (!items) {
            lua_pushnil(state);
            return;
        }
        Detail::PushValue(state, Detail::ArrayClass<T>(state), items);
    }
};

/// Binds `List<T>` under a name: `New`, `Count`, `[i]` and the usual members, with callbacks of the types
/// `bool(T)`, `void(T)` and `int(T, T)` where a script function is given (those signatures must be registered).
template <class T>
ClassBuilder<List<T>> BindList(const Module& module, std::string_view name) {
    using L = List<T>;
    return module.ValueType<L>(name)
        .Function("New", [] { return L::New(); })
        .Property("Count", &L::Count)
        .Method("Add", [](const L& list, T item) { list.Add(std::move(item)); })
        .Method("Insert", [](const L& list, int index, T item) { list.Insert(index, std::move(item)); })
        .Method("Remove", [](const L& list, const T& item) { return list.Remove(item); })
        .Method("RemoveAt", [](const L& list, int index) { list.RemoveAt(index); })
        .Method("Contains", [](const L& list, const T& item) { return list.Contains(item); })
        .Method("IndexOf", [](const L& list, const T& item) { return list.IndexOf(item); })
        .Method("Clear", [](const L& list) { list.Clear(); })
        .Method("Find",
                [](const L& list, const Delegate<bool(T)>& match) {
                    const auto found =
                        std::find_if(list.begin(), list.end(), [&](const T& item) { return match(item); });
                    return found == list.end() ? T{} : *found;
                })
        .Method("FindIndex",
                [](const L& list, const Delegate<bool(T)>& match) {
                    for (int i = 0; i < list.Count(); ++i) {
                        if (match(list[i])) return i;
                    }
                    return -1;
                })
        .Method("Exists",
                [](const L& list, const Delegate<bool(T)>& match) {
                    for (int i = 0; i < list.Count(); ++i) {
                        if (match(list[i])) return true;
                    }
                    return false;
                })
        .Method("ForEach",
                [](const L& list, const Delegate<void(T)>& action) {
                    for (const T& item : std::vector<T>(list.Items())) action(item);
                })
        .Method("Sort",
                [](const L& list, const Delegate<int(T, T)>& compare) {
                    // A copy, so that a script that changes the list while it is sorted breaks nothing.
                    std::vector<T> items = list.Items();
                    std::stable_sort(items.begin(), items.end(),
                                     [&](const T& a, const T& b) { return compare(a, b) < 0; });
                    list.Items() = std::move(items);
                })
        .Raw("ToTable",
             [](lua_State* s) {
                 return Guarded(s, [s] { return Detail::ItemsToTable(s, Detail::ContainerAt<L>(s).Items()); });
             })
        .Indexer(Detail::ListGet<L>, Detail::ListSet<L>);
}

} // namespace Engine::Script
