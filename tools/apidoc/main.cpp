// tarn-apidoc: prints the script API as the registry builds it, as Markdown, to standard output. Every module, class,
// static library and enum with the names of its functions and variables, and the callback signatures that scripts may
// pass. It reads only the tables that the registry made, so the list is what a script can reach.
//
//     build/release/tarn-apidoc > docs/script-api.md

#include "engine/script/api_tree.h"
#include "engine/script/lua_state.h"
#include "luabind/delegate_factory.h"
#include "luabind/lua_binder.h"

#include <cstdio>
#include <string>

namespace {

using Engine::Script::LuaState;

// __callbacks(): { { module, name }, ... } in the bridge's order.
int Callbacks(lua_State* state) {
    // The result table stays at the bottom of what this function pushes. Each pass builds one row
    // above it and pops that row again by storing it, so the stack does not grow with the number
    // of types.
    lua_newtable(state);
    int row = 0;
    for (const Tarn::LuaBind::CallbackType& type : Tarn::LuaBind::DelegateFactory::Types()) {
        lua_newtable(state);
        // The length goes along with the pointer, so the text needs no terminating zero.
        lua_pushlstring(state, type.module.data(), type.module.size());
        // The value is on top of the stack, so -2 is the row below it; lua_setfield pops the value
        // and leaves the row on top for the next field.
        lua_setfield(state, -2, "module");
        lua_pushlstring(state, type.name.data(), type.name.size());
        lua_setfield(state, -2, "name");
        // Here -2 is the result table, with the finished row above it. The index is raised before
        // use, so rows start at 1 without gaps, as ipairs and # in the script need.
        lua_rawseti(state, -2, ++row);
    }
    return 1;
}

// The script gathers its lines in a table and writes them in one go at the end. It drops the "__"
// names first, so that a class with nothing but metamethods counts as having no members. A name
// with both getter and setter is a variable, one with a getter alone is read-only, and what then
// remains of the setters is write-only. A class with a function IntToEnum is headed as an enum.
// Callbacks keep their order and are numbered by it, while classes, modules and names are sorted.
// The raw string needs its own delimiter, because the Lua text itself contains a bracket followed
// by a quote.
constexpr const char* kScript = R"lua(
local out = {}
local function put(line) out[#out + 1] = line end

-- The registry's tree of the API. Names that begin with "__" are metamethods, which a script does not call by name.
local tree = __api()
local classes, modules = tree.classes, tree.modules
for _, c in ipairs(classes) do
    for _, list in ipairs({ "functions", "getters", "setters", "staticGetters", "staticSetters" }) do
        local kept = {}
        for _, name in ipairs(c[list]) do if name:sub(1, 2) ~= "__" then kept[#kept + 1] = name end end
        c[list] = kept
    end
end

local function codes(names)
    table.sort(names)
    local quoted = {}
    for i, name in ipairs(names) do quoted[i] = "`" .. name .. "`" end
    return table.concat(quoted, ", ")
end

table.sort(classes, function(a, b) return a.name < b.name end)
put("# The script API, member by member")
put("")
put("Made by `tarn-apidoc` from the registry itself (`build/release/tarn-apidoc > docs/script-api.md`): every class,")
put("static library and enum that a script can reach, with the names of its own members. A class also has the members")
put("of its base. How to call them, with examples, is in scripting.md and battle-scripting.md.")
put("")
put("- *functions* are called with `:` on an instance (`obj:Method(...)`) and with `.` on the class")
put("  (`Class.Function(...)`); a class with `New` makes instances with `Class.New(...)`.")
put("- *variables* are read and written with `.`; *read-only* ones cannot be written. An event is a variable that is")
put("  joined with `o.Ev = o.Ev + f` and left with `o.Ev = o.Ev - f`.")
put("- *static variables* are read on the class table (`Class.Name`). An enum's *members* are its values, which")
put("  also give `ToInt()` and `IntToEnum(n)`.")
put("")
put("The events, which read as variables here, are listed with their callbacks in scripting.md.")
put("")
local kinds = { library = "Static library", object = "Engine object", value = "Value type", shared = "Class" }
local count = 0
for _, c in ipairs(classes) do
    count = count + 1
    local head = kinds[c.kind]
    local enum = false
    for _, name in ipairs(c.functions) do enum = enum or name == "IntToEnum" end
    if enum then head = "Enum" end
    put("## `" .. c.name .. "`")
    put("")
    local line = head
    if c.base then line = line .. ", derives from `" .. c.base .. "`" end
    if c.indexed then line = line .. ", indexed by number from 0 (`list[i]`)" end
    put(line .. ".")
    put("")
    if #c.functions > 0 then put("- functions: " .. codes(c.functions)) end
    local writable = {}
    for _, name in ipairs(c.setters) do writable[name] = true end
    local rw, ro = {}, {}
    for _, name in ipairs(c.getters) do
        if writable[name] then rw[#rw + 1] = name else ro[#ro + 1] = name end
        writable[name] = nil
    end
    local wo = {}
    for name in pairs(writable) do wo[#wo + 1] = name end
    if #rw > 0 then put("- variables: " .. codes(rw)) end
    if #ro > 0 then put("- read-only variables: " .. codes(ro)) end
    if #wo > 0 then put("- write-only variables: " .. codes(wo)) end
    local staticWritable = {}
    for _, name in ipairs(c.staticSetters) do staticWritable[name] = true end
    local srw, sro = {}, {}
    for _, name in ipairs(c.staticGetters) do
        if staticWritable[name] then srw[#srw + 1] = name else sro[#sro + 1] = name end
    end
    if #srw > 0 then put("- static variables: " .. codes(srw)) end
    if #sro > 0 then put((enum and "- members: " or "- read-only static variables: ") .. codes(sro)) end
    if #c.functions + #c.getters + #c.setters + #c.staticGetters + #c.staticSetters == 0 then
        put("- no members of its own")
    end
    put("")
end

table.sort(modules, function(a, b) return a.path < b.path end)
put("## Module functions")
put("")
put("Functions that hang in a module table rather than in a class: callback constructors and a few helpers.")
put("")
for _, m in ipairs(modules) do put("- `" .. m.path .. "`: " .. codes(m.functions)) end
put("")

put("## Callback signatures")
put("")
put("Where native code takes a callback, a script passes a plain function, or one made by the constructor of its")
put("signature, `Constructor(f)` or `Constructor(f, self)`. The constructors, in the bridge's order:")
put("")
for i, c in ipairs(__callbacks()) do put(i .. ". `" .. c.module .. "." .. c.name .. "`") end
put("")
put(count .. " classes, static libraries and enums; " .. #__callbacks() .. " callback signatures.")
io.write(table.concat(out, "\n"), "\n")
)lua";

} // namespace

// The bindings must be in place before the script runs, since the tree it asks for describes what
// they registered. The state lives inside the try block, so it is closed before an error is
// reported.
int main() {
    try {
        LuaState lua;
        Tarn::LuaBind::LuaBinder::Bind(lua.Get());
        Tarn::LuaBind::DelegateFactory::Init(lua.Get());
        // This only sets two globals; the functions behind them run when the script calls them.
        lua_register(lua.Get(), "__api", Engine::Script::ApiTree);
        lua_register(lua.Get(), "__callbacks", Callbacks);
        // The leading "=" makes Lua show the chunk name as it stands in error messages, instead of
        // quoting the start of the source.
        lua.Run(kScript, "=tarn-apidoc");
        return 0;
    } catch (const std::exception& error) {
        // The script writes its output in its last statement, so an error before that leaves
        // standard output empty. The message goes to standard error, and the exit code 1 lets a
        // calling script notice it.
        std::fprintf(stderr, "tarn-apidoc: %s\n", error.what());
        return 1;
    }
}
