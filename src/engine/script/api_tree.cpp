/*
 * Walks the live global table depth first and writes what it finds into two Lua lists, one of
 * classes and one of modules. `ApiTree` lays out the stack and starts a `Walk`, whose `Visit`
 * records a table and then recurses into the tables below it. The result lists and the visited set
 * stay at fixed stack positions throughout, so each helper must leave the stack as balanced as its
 * caller expects. Keys are copied out and sorted before use, which makes the order independent of
 * Lua's hashing.
 */
#include "engine/script/api_tree.h"

#include "engine/base/errors.h"
#include "engine/script/classes.h"
#include "engine/script/trampoline.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Script {
namespace {

// The tables of the interpreter's own libraries in the global table.
constexpr std::array<std::string_view, 9> kLanguageLibraries = {"_G", "coroutine", "debug",  "io",   "math",
                                                                "os", "package",   "string", "table"};

// Stack slots that one level of the walk may use, the lists that it fills included.
constexpr int kSlotsPerLevel = 8;

/// The string keys of the table at `index`, in name order; with `functionsOnly`, those of functions only.
std::vector<std::string> SortedKeys(lua_State* state, int index, bool functionsOnly) {
    std::vector<std::string> keys;
    if (!lua_istable(state, index)) return keys;
    // A relative index would shift with the pushes below, so it is made absolute: with five slots
    // in use, -1 becomes 5.
    index = index < 0 ? lua_gettop(state) + index + 1 : index;
    lua_pushnil(state);
    while (lua_next(state, index) != 0) {
        // The type is tested before `lua_tolstring`, which would turn a number key into a string
        // in place and confuse `lua_next`.
        if (lua_type(state, -2) == LUA_TSTRING && (!functionsOnly || lua_isfunction(state, -1))) {
            std::size_t length = 0;
            const char* text = lua_tolstring(state, -2, &length);
            keys.emplace_back(text, length);
        }
        // Drops the value but keeps the key, from which `lua_next` goes on.
        lua_pop(state, 1);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Joins with a dot, except at the root: "" and "Std" give "Std", then "Std" and "List_int" give
// "Std.List_int".
std::string ChildPath(const std::string& path, const std::string& key) {
    if (path.empty()) return key;
    std::string child = path;
    child.append(".").append(key);
    return child;
}

void PushNames(lua_State* state, const std::vector<std::string>& names) {
    lua_createtable(state, static_cast<int>(names.size()), 0);
    for (std::size_t i = 0; i < names.size(); ++i) {
        lua_pushlstring(state, names[i].data(), names[i].size());
        // Lua lists start at 1, so name 0 goes to slot 1; the call also pops the string.
        lua_rawseti(state, -2, static_cast<int>(i + 1));
    }
}

void SetString(lua_State* state, const char* field, const std::string& value) {
    lua_pushlstring(state, value.data(), value.size());
    lua_setfield(state, -2, field);
}

const char* KindOf(const ClassInfo& info) {
    // A class entry whose type is `void` stands for a static library, so its `holding` does not
    // matter.
    if (info.type == typeid(void)) return "library";
    switch (info.holding) {
    case Holding::Object:
        return "object";
    case Holding::Value:
        return "value";
    case Holding::Shared:
        break;
    }
    return "shared";
}

/// Fills the lists of classes and modules that lie on the stack at `classes` and `modules`, and marks each table it
/// visits in the set at `visited`.
class Walk {
public:
    Walk(lua_State* state, int classes, int modules, int visited)
        : state_(state), classes_(classes), modules_(modules), visited_(visited) {}

    /// Visits the table at the absolute position `table`, reached by `path`, and the tables below it.
    void Visit(int table, const std::string& path) {
        // Each level leaves its table on the stack while it recurses, so room is requested again
        // at each depth.
        if (!lua_checkstack(state_, kSlotsPerLevel)) throw InvalidOperationError("The script API nests too deep.");
        // Tables may refer to each other in a circle; the mark made here ends the recursion and
        // gives a table only its first path.
        if (Seen(table)) return;
        const ClassInfo* info = LuaState::Of(state_).ClassOfTable(lua_topointer(state_, table));
        if (info) AddClass(*info, table, path);

        std::vector<std::string> functions;
        std::vector<std::string> children;
        for (std::string& key : SortedKeys(state_, table, false)) {
            // The libraries are skipped by name only at the root, so a table called "math" inside
            // a module is still visited.
            if (path.empty() && std::ranges::find(kLanguageLibraries, key) != kLanguageLibraries.end()) continue;
            lua_pushlstring(state_, key.data(), key.size());
            // Raw access reads the stored field without running a metatable's `__index`.
            lua_rawget(state_, table);
            if (lua_istable(state_, -1)) {
                children.push_back(std::move(key));
            } else if (lua_isfunction(state_, -1) && !info && !path.empty()) {
                functions.push_back(std::move(key));
            }
            lua_pop(state_, 1);
        }
        if (!functions.empty()) AddModule(table, path, functions);

        // A second pass, after the table itself is recorded, puts a parent before its children in
        // the lists. Each child is fetched again by name, so only the tables on the current path
        // occupy the stack.
        for (const std::string& key : children) {
            lua_pushlstring(state_, key.data(), key.size());
            lua_rawget(state_, table);
            Visit(lua_gettop(state_), ChildPath(path, key));
            lua_pop(state_, 1);
        }
    }

private:
    bool Seen(int table) {
        lua_pushvalue(state_, table);
        lua_rawget(state_, visited_);
        const bool seen = lua_toboolean(state_, -1) != 0;
        lua_pop(state_, 1);
        if (seen) return true;
        lua_pushvalue(state_, table);
        lua_pushboolean(state_, 1);
        lua_rawset(state_, visited_);
        return false;
    }

    void AddClass(const ClassInfo& info, int table, const std::string& path) {
        lua_createtable(state_, 0, 11);
        lua_pushvalue(state_, table);
        lua_setfield(state_, -2, "table");
        SetString(state_, "path", path);
        SetString(state_, "name", info.fullName);
        // Without a base the field is never set and reads as nil.
        if (const ClassInfo* base = info.Base()) SetString(state_, "base", base->fullName);
        lua_pushstring(state_, KindOf(info));
        lua_setfield(state_, -2, "kind");
        lua_pushboolean(state_, info.indexGet != nullptr);
        lua_setfield(state_, -2, "indexed");
        // The members table is the class table itself, which may also hold nested tables; the
        // filter keeps those out of the list.
        AddNames(info.members, "functions", true);
        AddNames(info.getters, "getters", false);
        AddNames(info.setters, "setters", false);
        AddNames(info.staticGetters, "staticGetters", false);
        AddNames(info.staticSetters, "staticSetters", false);
        // The increment comes first, so the first class lands at index 1.
        lua_rawseti(state_, classes_, ++classCount_);
    }

    // Sets `field` of the table on top to the names in the table of the registry reference `names`.
    void AddNames(int names, const char* field, bool functionsOnly) {
        Detail::PushReference(state_, names);
        const std::vector<std::string> keys = SortedKeys(state_, -1, functionsOnly);
        lua_pop(state_, 1);
        PushNames(state_, keys);
        lua_setfield(state_, -2, field);
    }

    void AddModule(int table, const std::string& path, const std::vector<std::string>& functions) {
        lua_createtable(state_, 0, 3);
        lua_pushvalue(state_, table);
        lua_setfield(state_, -2, "table");
        SetString(state_, "path", path);
        PushNames(state_, functions);
        lua_setfield(state_, -2, "functions");
        lua_rawseti(state_, modules_, ++moduleCount_);
    }

    lua_State* state_;
    int classes_;
    int modules_;
    int visited_;
    int classCount_ = 0;
    int moduleCount_ = 0;
};

} // namespace

int ApiTree(lua_State* state) {
    return Guarded(state, [state] {
        // Types still waiting to be bound would be absent from the tables, so this comes before
        // the walk.
        LuaState::Of(state).RunPreloads();
        lua_newtable(state);
        const int classes = lua_gettop(state);
        lua_newtable(state);
        lua_newtable(state);
        const int visited = lua_gettop(state);
        lua_pushvalue(state, LUA_GLOBALSINDEX);
        // Called without arguments, the stack holds classes at 1, modules at 2, the visited set at
        // 3 and the global table at 4.
        Walk(state, classes, classes + 1, visited).Visit(lua_gettop(state), "");
        // Drops the visited set and the global table, leaving the two lists on top.
        lua_settop(state, visited - 1);

        lua_createtable(state, 0, 2);
        lua_pushvalue(state, classes);
        lua_setfield(state, -2, "classes");
        lua_pushvalue(state, classes + 1);
        lua_setfield(state, -2, "modules");
        return 1;
    });
}

} // namespace Engine::Script
