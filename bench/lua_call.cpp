// The cost of the binding layer on the commonest road: a script calling a method with one integer. `lua/call/raw` is
// the same call written by hand against the interpreter's C interface, the floor that the layer is measured against.

#include "engine/script/binding.h"

#include <benchmark/benchmark.h>

namespace {

using Engine::Script::LuaState;

/// A class with a method and, so that reading a member is not a bare table look-up, variables.
struct Tally {
    int total = 0;
    float scale = 1;

    void Add(int amount) { total += amount; }
    int Total() const { return total; }
};

constexpr const char* kLoop = R"(
    local tally, count = ...
    for i = 1, count do tally:Add(i) end
)";

constexpr int kCallsPerRun = 10000;

void RunLoop(benchmark::State& state, LuaState& lua, auto push) {
    lua_State* L = lua.Get();
    luaL_loadstring(L, kLoop);
    const int loop = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, loop);
        push(L);
        lua_pushinteger(L, kCallsPerRun);
        Engine::Script::ProtectedCall(L, 2, 0);
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerRun);
}

void LuaCallBound(benchmark::State& state) {
    LuaState lua;
    lua.Globals()
        .Class<Tally>("Tally")
        .Constructor<>()
        .Method("Add", &Tally::Add)
        .Field("total", &Tally::total)
        .Field("scale", &Tally::scale)
        .Property("Total", &Tally::Total);
    auto tally = std::make_shared<Tally>();
    RunLoop(state, lua, [&](lua_State* L) { Engine::Script::Stack<std::shared_ptr<Tally>>::Push(L, tally); });
    if (tally->total == 0) state.SkipWithError("the method was not called");
}

constexpr const char* kRawName = "bench.Tally";

int RawAdd(lua_State* L) {
    auto* tally = static_cast<Tally*>(luaL_checkudata(L, 1, kRawName));
    tally->Add(static_cast<int>(luaL_checkinteger(L, 2)));
    return 0;
}

void LuaCallRaw(benchmark::State& state) {
    LuaState lua;
    lua_State* L = lua.Get();
    luaL_newmetatable(L, kRawName);
    lua_newtable(L);
    lua_pushcfunction(L, RawAdd);
    lua_setfield(L, -2, "Add");
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
    Tally* tally = nullptr;
    RunLoop(state, lua, [&](lua_State* L) {
        if (!tally) {
            tally = new (lua_newuserdata(L, sizeof(Tally))) Tally;
            luaL_getmetatable(L, kRawName);
            lua_setmetatable(L, -2);
            lua_pushvalue(L, -1);
            lua_setfield(L, LUA_REGISTRYINDEX, "bench.instance");
        } else {
            lua_getfield(L, LUA_REGISTRYINDEX, "bench.instance");
        }
    });
    if (tally->total == 0) state.SkipWithError("the method was not called");
}

} // namespace

BENCHMARK(LuaCallBound)->Name("lua/call/bound");
BENCHMARK(LuaCallRaw)->Name("lua/call/raw");
