/*
 * Binds a plain struct to a fresh Lua state and lets the script's own assert check that adding 2
 * and 3 gives 5.
 */
#include "engine/script/binding.h"

#include <gmock/gmock.h>

namespace Engine::Script {
namespace {

struct Counter {
    int total = 0;
    void Add(int amount) { total += amount; }
};

TEST(Binding, Smoke) {
    LuaState lua;
    lua.Globals()
        .Class<Counter>("Counter")
        .Constructor<>()
        .Method("Add", &Counter::Add)
        .Field("total", &Counter::total);
    lua.Run("local c = Counter.New() c:Add(2) c:Add(3) assert(c.total == 5)");
}

} // namespace
} // namespace Engine::Script
