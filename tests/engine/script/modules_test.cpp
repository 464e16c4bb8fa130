/*
 * Checks the native modules that scripts load with require, from the SQLite binding and the bit,
 * packing, long number and protobuf modules to the libraries linked in. SetUp opens or preloads
 * them in the fixture's state. Most checks are asserts inside Lua chunks, where a failure surfaces
 * as an error from Run, and some values are left in globals for C++ to compare through Eval. The
 * database tests go from a file that is written and reopened to reported errors and to a statement
 * that outlives its database.
 */
#include "engine/script/native_modules.h"
#include "script_fixture.h"
#include "support/temp_folder.h"

namespace Engine::Script {
namespace {

using Testing::ScriptTest;

class ModulesTest : public ScriptTest {
protected:
    void SetUp() override {
        using namespace NativeModules;
        for (const lua_CFunction open :
             {OpenBitwise, OpenBinaryPacking, OpenLongNumber, OpenSqlite, OpenProtobuf, OpenLpeg, OpenBit, OpenCjson}) {
            // The openers get no arguments and their results are dropped, so what require finds
            // later is what they register themselves.
            lua_pushcfunction(L(), open);
            ProtectedCall(L(), 0, 0);
        }
        // These two are only announced here; their openers run when a script first requires them.
        Preload(L(), "socket.core", OpenSocketCore);
        Preload(L(), "mime.core", OpenMimeCore);
    }

    // Passes the path as a value with its length instead of pasting it into a chunk, so no
    // character in it needs escaping.
    void SetPath(const std::string& path) {
        lua_pushlstring(L(), path.data(), path.size());
        lua_setglobal(L(), "path");
    }
};

TEST_F(ModulesTest, SqliteWritesAndReadsARealDatabaseFile) {
    const Testing::TempFolder folder;
    SetPath(folder / "Data.db");
    // Three rows go in with hp 1.5, 3 and 4.5, and the update doubles them to 3, 6 and 9. The
    // statement is reset after each step so that it can be bound and run again. Binding lets the
    // quote in o'brien and the zero byte in the icon pass as plain data. changes() tells the rows
    // of the latest statement only: 1 after the last insert, 3 after the update. Closing the
    // database means that the next chunk reads from the file.
    Run(R"lua(
        local sqlite3 = require "lsqlite3"
        local db = assert(sqlite3.open(path))
        assert(db:exec("CREATE TABLE unit (id INTEGER PRIMARY KEY, name TEXT, hp REAL, icon BLOB)") == sqlite3.OK)
        local insert = db:prepare("INSERT INTO unit (name, hp, icon) VALUES (?, ?, ?)")
        assert(insert:bind_parameter_count() == 3)
        for i, name in ipairs({ "archer", "knight", "o'brien" }) do
            insert:bind_values(name, i * 1.5, "\0\1")
            assert(insert:step() == sqlite3.DONE)
            assert(insert:reset() == sqlite3.OK)
        end
        assert(insert:finalize() == sqlite3.OK)
        assert(db:last_insert_rowid() == 3 and db:changes() == 1)
        assert(db:exec("UPDATE unit SET hp = hp * 2") == sqlite3.OK and db:changes() == 3)
        assert(db:close() == sqlite3.OK)
    )lua");
    // Reopened read-only, so the INSERT near the end must return READONLY instead of writing.
    // Columns are counted from 0 in get_value and get_name, but the tables from get_types and rows
    // are Lua arrays that start at 1. The exec callback gets the extra argument 1 as udata and
    // adds it for each row, and its return value of 0 lets the query go on.
    Run(R"lua(
        local sqlite3 = require "lsqlite3"
        local db = assert(sqlite3.open(path, sqlite3.OPEN_READONLY))
        names = {}
        for row in db:nrows("SELECT * FROM unit ORDER BY id") do names[#names + 1] = row.name .. "=" .. row.hp end
        for id, name in db:urows("SELECT id, name FROM unit WHERE id = 2") do second = id .. name end
        for row in db:rows("SELECT count(*) FROM unit") do count = row[1] end
        local query = db:prepare("SELECT icon, name FROM unit WHERE name = :name")
        query:bind_names({ name = "o'brien" })
        assert(query:step() == sqlite3.ROW)
        icon, columns, first = #query:get_value(0), query:columns(), query:get_name(0)
        assert(query:get_named_values().name == "o'brien")
        assert(query:get_types()[1] == "BLOB" and select(2, query:get_unames()) == "name")
        assert(query:get_named_types().name == "TEXT")
        assert(query:step() == sqlite3.DONE)
        query:finalize()
        seen = 0
        db:exec("SELECT name FROM unit", function(udata, n, values, names) seen = seen + udata return 0 end, 1)
        assert(db:exec("INSERT INTO unit (name) VALUES ('x')") == sqlite3.READONLY)
        readonly = db:errmsg()
        db:close()
    )lua");
    EXPECT_EQ(Eval("table.concat(names, ',')"), "archer=3,knight=6,o'brien=9");
    EXPECT_EQ(Eval("second"), "2knight");
    EXPECT_EQ(Eval("count"), "3");
    // The blob is still two bytes long, so its leading zero did not end it early; the query has
    // two columns.
    EXPECT_EQ(Eval("icon .. ' ' .. columns .. ' ' .. first"), "2 2 icon");
    EXPECT_EQ(Eval("seen"), "3");
    EXPECT_THAT(Eval("readonly"), testing::HasSubstr("readonly"));
}

TEST_F(ModulesTest, SqliteReportsErrorsWithoutLosingTheDatabase) {
    // Failures come in two kinds. Bad SQL and broken constraints are returned as codes, with nil
    // and a message from prepare, and the script goes on. Misuse of a handle, such as column 5 of
    // a one-column statement, a finalized statement or a closed database, raises an error. An
    // error thrown inside an exec callback also reaches the caller, and the database must remain
    // open and usable after it.
    Run(R"lua(
        local sqlite3 = require "lsqlite3"
        db = sqlite3.open_memory()
        db:exec("CREATE TABLE t (a INTEGER NOT NULL)")
        stmt, code, message = db:prepare("SELEC nonsense")
        assert(stmt == nil and code == sqlite3.ERROR and message:find("syntax"))
        assert(db:exec("INSERT INTO t VALUES (NULL)") == sqlite3.CONSTRAINT)
        assert(db:errcode() == sqlite3.CONSTRAINT)
        local s = db:prepare("SELECT a FROM t")
        assert(s:step() == sqlite3.DONE)
        bad = { pcall(s.get_value, s, 5) }
        s:finalize()
        finalized = { pcall(s.step, s) }
        assert(db:exec("INSERT INTO t VALUES (1)") == sqlite3.OK)
        assert(not pcall(db.exec, db, "SELECT a FROM t", function() error("stop here") end))
        assert(db:isopen())
        db:close()
        closed = { pcall(db.exec, db, "SELECT 1") }
        stale = { pcall(db.exec, 42, "SELECT 1") }
    )lua");
    EXPECT_THAT(Eval("bad[2]"), testing::HasSubstr("outside"));
    EXPECT_EQ(Eval("finalized[2]"), "the statement is finalized");
    EXPECT_EQ(Eval("closed[2]"), "the database is closed");
    EXPECT_EQ(Eval("stale[2]"), "sqlite3 database expected, got number");
    // Calling exec with a dot and nil in the handle's place must give the same type error as the
    // number 42 did.
    EXPECT_EQ(Eval("select(2, pcall(require('lsqlite3').open_memory().exec, nil, 'x'))"),
              "sqlite3 database expected, got nil");
}

TEST_F(ModulesTest, TheStatementOfAClosedDatabaseStillFinishes) {
    // The statement is prepared before the close and read after it, so closing must not take away
    // what an unfinished statement still needs. Both rows arrive, 1 + 2 = 3, and finalize comes
    // last.
    Run(R"lua(
        local sqlite3 = require "lsqlite3"
        local db = sqlite3.open_memory()
        db:exec("CREATE TABLE t (a); INSERT INTO t VALUES (1); INSERT INTO t VALUES (2)")
        local s = db:prepare("SELECT a FROM t")
        db:close()
        total = 0
        for a in s:urows() do total = total + a end
        s:finalize()
    )lua");
    EXPECT_EQ(Eval("total"), "3");
}

// Covers results that a plain Lua number would get wrong or that depend on a convention. Bitwise
// results are unsigned 32-bit values, so bnot(0) is 0xFFFFFFFF and -1 counts as all bits set. Long
// numbers are 64-bit integers: 7 / 2 gives 3, and adding 1 to the largest value wraps to the
// smallest. 9007199254740993 is passed as a string because a double cannot hold it. Dividing by
// zero, bad digits, truncated input and unsupported table shapes must raise errors.
TEST_F(ModulesTest, OwnModulesDoWhatTheirNamesSay) {
    // In the packing format ">" selects big-endian until "<" switches to little-endian, so -2
    // starts the bytes as 255, 255, 255, 254. The text "hi" takes 3 bytes with its ending zero, 22
    // bytes in all, and unpack also returns the next position, 23. In the protobuf message field 1
    // with 150 becomes 8, 150, 1: the key, then 22 with the continuation bit, then 1 for 128. A
    // nested message comes back as a string and needs a decode of its own, where true reads as 1.
    Run(R"lua(
        local bitwise = require "libluabitwise"
        assert(bitwise.band(0xFF0F, 0x0FFF) == 0x0F0F and bitwise.bor(1, 2, 4) == 7)
        assert(bitwise.bxor(5, 1) == 4 and bitwise.bnot(0) == 0xFFFFFFFF)
        assert(bitwise.lshift(1, 31) == 2147483648 and bitwise.rshift(0x80000000, 31) == 1)
        assert(bitwise.arshift(0x80000000, 31) == 0xFFFFFFFF and bitwise.band(-1, 0xFF) == 0xFF)

        local bpack = require "libluabpack"
        local bytes = bpack.pack(">iHb<i z d", -2, 65535, -1, 1, "hi", 0.5)
        assert(#bytes == 4 + 2 + 1 + 4 + 3 + 8 and bytes:sub(1, 4) == "\255\255\255\254")
        local i, h, b, little, z, d, next = bpack.unpack(">iHb<i z d", bytes)
        assert(i == -2 and h == 65535 and b == -1 and little == 1 and z == "hi" and d == 0.5 and next == #bytes + 1)
        assert(not pcall(bpack.unpack, "i", "abc"))

        local long = require "liblualongnumber"
        local big = long.new("9007199254740993") + 1
        assert(tostring(big) == "9007199254740994" and tostring(long.new(7) / 2) == "3")
        assert(tostring(long.new("9223372036854775807") + 1) == "-9223372036854775808")
        assert(long.new(3) < long.new(4) and long.new(2) * 3 == long.new(6))
        assert(not pcall(function() return long.new(1) / 0 end))
        assert(not pcall(long.new, "12x"))

        local pb = require "pb"
        local encoded = pb.encode({ [1] = 150, [2] = "testing", [3] = { 1, 2, 3 }, [4] = pb.encode({ [1] = true }), [5] = -1 })
        assert(encoded:sub(1, 3) == "\8\150\1")
        local message = pb.decode(encoded)
        assert(message[1] == 150 and message[2] == "testing" and message[5] == -1)
        assert(message[3][1] == 1 and message[3][3] == 3 and pb.decode(message[4])[1] == 1)
        assert(not pcall(pb.decode, "\8\255"))
        assert(not pcall(pb.encode, { [1] = { {} } }))
        assert(not pcall(pb.encode, { x = 1 }))
    )lua");
}

// Every function of the own modules, and every method and metamethod of their handles, called with every count and
// kind of argument, answers or fails as a script error.
TEST_F(ModulesTest, AnyFunctionWithAnyArgumentsGivesAResultOrAScriptError) {
    // Argument i is values[(first + i * 7) % 15 + 1], so with first = 1 the three arguments are
    // true, nil and the string of bytes 0, 1, 2. As first runs over all 15 values, each argument
    // position meets each of them, though not in each combination. The count passed to unpack
    // keeps nil arguments that would otherwise be cut off. One function gets 4 × 15 = 60 calls, so
    // the last assert needs at least 17 functions and fails if collecting finds too few.
    Run(R"lua(
        local sqlite3 = require "lsqlite3"
        local db = sqlite3.open_memory()
        db:exec("CREATE TABLE t (a); INSERT INTO t VALUES (1)")
        local stmt = db:prepare("SELECT a FROM t WHERE a = ?")
        local long = require("liblualongnumber").new(5)
        local values = { nil, 0, -1, 2.5, 1e300, "", "text", string.char(0, 1, 2), true, {}, { 1, 2 }, print, db, stmt, long }
        local functions = {}
        local function collect(t)
            for name, f in pairs(t) do
                -- Opening would make files of the values' names.
                if type(f) == "function" and f ~= sqlite3.open then functions[#functions + 1] = f end
            end
        end
        for _, name in ipairs({ "lsqlite3", "libluabitwise", "libluabpack", "liblualongnumber", "pb" }) do
            collect(require(name))
        end
        for _, handle in ipairs({ db, stmt, long }) do
            local meta = getmetatable(handle)
            collect(meta)
            if type(meta.__index) == "table" then collect(meta.__index) end
        end
        local calls = 0
        for _, f in ipairs(functions) do
            for count = 0, 3 do
                for first = 1, #values do
                    local args = {}
                    for i = 1, count do args[i] = values[(first + i * 7) % #values + 1] end
                    local ok, message = pcall(f, unpack(args, 1, count))
                    assert(ok or type(message) == "string", "an error without a message")
                    calls = calls + 1
                end
            end
        end
        assert(calls > 1000, calls)
    )lua");
}

TEST_F(ModulesTest, TheSystemsModulesAreLinkedIn) {
    // One small operation per library shows that it is linked and answers. cjson.safe returns nil
    // for bad input, where an error would end the chunk. The pattern takes letters only and stops
    // at the "!". The socket check reads the clock and needs no network.
    Run(R"lua(
        local cjson = require "cjson"
        assert(cjson.decode('{"a":[1,2]}').a[2] == 2 and cjson.encode({ 1, 2 }) == "[1,2]")
        assert(require("cjson.safe").decode("{bad") == nil)
        local lpeg = require "lpeg"
        assert(lpeg.match(lpeg.C(lpeg.R("az") ^ 1), "word!") == "word")
        assert(require("bit").band(6, 3) == 2)
        local socket = require "socket.core"
        assert(type(socket.gettime()) == "number")
        assert(type(require("mime.core").b64) == "function")
    )lua");
}

} // namespace
} // namespace Engine::Script
