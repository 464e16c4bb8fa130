// "lsqlite3": databases and statements over the system's SQLite. Column numbers count from 0 and parameter numbers
// from 1, as SQLite does. A script's function called from inside SQLite runs in protected mode, and its error comes
// out of the call that SQLite was running, after SQLite has returned.

#include "engine/script/modules/module_support.h"
#include "engine/script/native_modules.h"

#include <sqlite3.h>

#include <cmath>
#include <utility>

namespace Engine::Script::Modules {
namespace {

// Gives Lua scripts SQLite connections and prepared statements as userdata with methods, plus a
// module table of functions and result codes. Methods check their userdata, call SQLite and push
// codes or values, while wrong arguments and closed handles are reported by C++ exceptions. A null
// handle marks a userdata as closed, and closing, finalizing and collecting each null it so that
// nothing is released twice. Statements hold a raw pointer to their connection, which stays usable
// because connections are closed with sqlite3_close_v2. Row loops run from Prepare through
// PushRowLoop to NextRow, which steps the statement once per call.
constexpr const char* kDatabase = "sqlite3 database";
// These two names are the registry keys of the metatables. MakeMetatable must register the same
// name that NewHandle and CheckHandle are given, or the userdata is not recognized.
constexpr const char* kStatement = "sqlite3 statement";

struct Database {
    sqlite3* handle = nullptr;
};

// The connection pointer is not owned. It may be used only while the statement's own handle is
// non-null, because an unfinalized statement is what keeps a closed connection allocated.
struct Statement {
    sqlite3_stmt* handle = nullptr;
    sqlite3* database = nullptr;
};

// For methods that need a live connection. Close, IsOpen and the collector skip this check so that
// they also work on a closed one.
Database& OpenDatabase(lua_State* state) {
    Database& database = CheckHandle<Database>(state, 1, kDatabase);
    if (!database.handle) throw InvalidOperationError("the database is closed");
    return database;
}

Statement& OpenStatement(lua_State* state) {
    Statement& statement = CheckHandle<Statement>(state, 1, kStatement);
    if (!statement.handle) throw InvalidOperationError("the statement is finalized");
    return statement;
}

// Chooses the Lua type from the type of the value in the current row, not from the column's
// declared type. Integers and floats both become Lua numbers, and SQL NULL takes the default case
// and becomes nil.
void PushColumn(lua_State* state, sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        lua_pushnumber(state, static_cast<lua_Number>(sqlite3_column_int64(statement, column)));
        break;
    case SQLITE_FLOAT:
        lua_pushnumber(state, sqlite3_column_double(statement, column));
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        // The blob call comes before the byte count, the order SQLite asks for, since fetching a
        // value may convert it and change its length. The explicit length keeps zero bytes inside
        // text and blobs.
        const void* bytes = sqlite3_column_blob(statement, column);
        lua_pushlstring(state, static_cast<const char*>(bytes), sqlite3_column_bytes(statement, column));
        break;
    }
    default:
        lua_pushnil(state);
    }
}

// SQLite leaves the result undefined for a column out of range, so the index is tested first. With
// 3 columns, 0, 1 and 2 pass, while -1 and 3 throw.
int CheckColumn(lua_State* state, sqlite3_stmt* statement, int index) {
    const int column = Argument<int>(state, index);
    if (column < 0 || column >= sqlite3_column_count(statement)) {
        throw IndexError("column {} is outside the statement's {} columns", column, sqlite3_column_count(statement));
    }
    return column;
}

enum class RowShape { Array, Named, Unpacked };

// Pushes the current row and returns how many Lua values that took: one table, or one value per
// column when unpacked. The caller passes the count on as its own result count.
int PushRow(lua_State* state, sqlite3_stmt* statement, RowShape shape) {
    const int columns = sqlite3_column_count(statement);
    if (shape == RowShape::Unpacked) {
        // Lua guarantees a C function only 20 free stack slots, and a wide row can need more.
        if (!lua_checkstack(state, columns)) throw InvalidOperationError("too many columns");
        for (int column = 0; column < columns; ++column) PushColumn(state, statement, column);
        return columns;
    }
    lua_createtable(state, shape == RowShape::Array ? columns : 0, shape == RowShape::Named ? columns : 0);
    for (int column = 0; column < columns; ++column) {
        PushColumn(state, statement, column);
        if (shape == RowShape::Array) {
            // SQLite's column 0 goes to index 1. A NULL stores nil, so the row (7, NULL, 9) leaves
            // index 2 empty and the length operator is not a reliable column count.
            lua_rawseti(state, -2, column + 1);
        } else {
            // When two columns share a name, the later one overwrites the earlier, and a NULL
            // column leaves its key absent.
            lua_setfield(state, -2, sqlite3_column_name(statement, column));
        }
    }
    return 1;
}

// Call this straight after the failing SQLite call, since a later call on the same connection can
// replace the message.
[[noreturn]] void ThrowDatabaseError(sqlite3* database) {
    throw InvalidOperationError("{}", sqlite3_errmsg(database));
}

// Binds the Lua value at the given stack index according to its exact Lua type, so the string "12"
// is bound as text and not as a number. SQLite refuses to bind to a statement that has been
// stepped and not reset since, and that refusal is thrown here like other failures.
void Bind(lua_State* state, const Statement& statement, int parameter, int index) {
    int result = SQLITE_OK;
    switch (lua_type(state, index)) {
    // A missing argument counts as nil, so calling bind with only a parameter number binds NULL.
    case LUA_TNONE:
    case LUA_TNIL:
        result = sqlite3_bind_null(statement.handle, parameter);
        break;
    case LUA_TBOOLEAN:
        result = sqlite3_bind_int(statement.handle, parameter, lua_toboolean(state, index));
        break;
    case LUA_TNUMBER: {
        const double number = lua_tonumber(state, index);
        constexpr double kExactLimit = 9007199254740992.0; // 2^53: every integer below is exact in a double
        // Whole numbers are stored as SQL integers: 3.0 binds as 3, while 2.5 and 2^53 itself bind
        // as doubles. The limit also keeps infinities and huge values away from the cast, which is
        // undefined outside the 64-bit range. NaN fails the first comparison and goes to the
        // double branch.
        if (std::trunc(number) == number && std::fabs(number) < kExactLimit) {
            result = sqlite3_bind_int64(statement.handle, parameter, static_cast<sqlite3_int64>(number));
        } else {
            result = sqlite3_bind_double(statement.handle, parameter, number);
        }
        break;
    }
    case LUA_TSTRING: {
        const std::string_view text = Argument<std::string_view>(state, index);
        // SQLITE_TRANSIENT makes SQLite copy the text during the call. Lua may collect the string
        // once it leaves the stack, which BindNames causes right after binding.
        result = sqlite3_bind_text(statement.handle, parameter, text.data(), static_cast<int>(text.size()),
                                   SQLITE_TRANSIENT);
        break;
    }
    default:
        throw ArgumentError("a {} cannot be bound to a statement", TypeNameAt(state, index));
    }
    if (result != SQLITE_OK) ThrowDatabaseError(statement.database);
}

// Pushes a new statement handle, which keeps its database's handle alive through its environment.
Statement* Prepare(lua_State* state, int databaseIndex, std::string_view sql) {
    // The index must be positive, because it is used again below after more values have been
    // pushed.
    const Database& database = CheckHandle<Database>(state, databaseIndex, kDatabase);
    if (!database.handle) throw InvalidOperationError("the database is closed");
    sqlite3_stmt* handle = nullptr;
    // Only the first statement in the text is compiled, as the tail pointer is not asked for. Text
    // with nothing but blanks or a comment succeeds with a null handle, so the resulting userdata
    // behaves like a finalized statement. On failure nothing is pushed, and the caller reads the
    // error from the connection.
    if (sqlite3_prepare_v2(database.handle, sql.data(), static_cast<int>(sql.size()), &handle, nullptr) != SQLITE_OK) {
        return nullptr;
    }
    Statement& statement = NewHandle<Statement>(state, kStatement, Statement{handle, database.handle});
    // Userdata cannot refer to other Lua values directly, so a one-element table holding the
    // database becomes its environment. The collector follows that link for as long as the
    // statement is reachable.
    lua_createtable(state, 1, 0);
    lua_pushvalue(state, databaseIndex);
    lua_rawseti(state, -2, 1);
    lua_setfenv(state, -2);
    return &statement;
}

// The iterator of the row loops: upvalue 1 is the statement, 2 the row shape, 3 whether to finalize at the end.
int NextRow(lua_State* state) {
    Statement& statement = CheckHandle<Statement>(state, lua_upvalueindex(1), kStatement);
    // Returning no values ends a generic for loop. This covers a statement finalized inside the
    // loop body, and a further call after the loop has finished.
    if (!statement.handle) return 0;
    const int result = sqlite3_step(statement.handle);
    if (result == SQLITE_ROW) {
        return PushRow(state, statement.handle, static_cast<RowShape>(lua_tointeger(state, lua_upvalueindex(2))));
    }
    // Read before finalizing: the last statement of a closed database frees the database with it.
    const std::string failure = result == SQLITE_DONE ? std::string() : sqlite3_errmsg(statement.database);
    // Both ends of a loop, completion and failure, pass through here. A statement made for the
    // loop is finalized, while a script's own statement is reset, which keeps its bindings and
    // lets it be bound or run again.
    if (lua_toboolean(state, lua_upvalueindex(3))) {
        sqlite3_finalize(std::exchange(statement.handle, nullptr));
    } else {
        sqlite3_reset(statement.handle);
    }
    if (result != SQLITE_DONE) throw InvalidOperationError("{}", failure);
    lua_pushnil(state);
    return 1;
}

// Packs the loop's state into the closure's three upvalues, in the order NextRow reads them. The
// closure keeps the statement reachable for as long as the script holds the iterator.
int PushRowLoop(lua_State* state, int statement, RowShape shape, bool finalize) {
    lua_pushvalue(state, statement);
    lua_pushinteger(state, static_cast<lua_Integer>(shape));
    lua_pushboolean(state, finalize);
    lua_pushcclosure(state, Trampoline<NextRow>, 3);
    return 1;
}

// Iterates over SQL text given to the database. The script never receives the statement itself, so
// the loop finalizes it at the end; if the script breaks out early, CollectStatement does so
// later. SQL that fails to compile throws here, whereas the prepare method returns the error.
template <RowShape Shape>
int DatabaseRows(lua_State* state) {
    if (!Prepare(state, 1, Argument<std::string_view>(state, 2))) ThrowDatabaseError(OpenDatabase(state).handle);
    return PushRowLoop(state, lua_gettop(state), Shape, true);
}

// Loops over an existing statement from wherever it stands, without resetting it first. If the
// script has already stepped to row 1, the loop begins with row 2.
template <RowShape Shape>
int StatementRows(lua_State* state) {
    OpenStatement(state);
    return PushRowLoop(state, 1, Shape, false);
}

// Module functions.

int Open(lua_State* state) {
    // Copied into a std::string because SQLite wants a zero-terminated file name.
    const std::string name = Argument<std::string>(state, 1);
    const int flags = OptionalArgument<int>(state, 2, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3* handle = nullptr;
    const int result = sqlite3_open_v2(name.c_str(), &handle, flags, nullptr);
    // A failed open usually still yields a connection, which carries the message and must be
    // closed. The message is pushed, and so copied by Lua, before the close. The handle is null
    // only when SQLite could not allocate it; then the text comes from the code, and closing null
    // does nothing. The script gets nil, the code and the message.
    if (result != SQLITE_OK) {
        lua_pushnil(state);
        lua_pushinteger(state, result);
        lua_pushstring(state, handle ? sqlite3_errmsg(handle) : sqlite3_errstr(result));
        sqlite3_close_v2(handle);
        return 3;
    }
    NewHandle<Database>(state, kDatabase, Database{handle});
    return 1;
}

int OpenMemory(lua_State* state) {
    // Clears the script's arguments so that Open finds the name at index 1 and nothing at index 2,
    // and therefore uses its default flags.
    lua_settop(state, 0);
    lua_pushliteral(state, ":memory:");
    return Open(state);
}

int Version(lua_State* state) {
    lua_pushstring(state, sqlite3_libversion());
    return 1;
}

// Tells whether the text ends in a finished statement, judging by tokens and the closing
// semicolon. It does not parse the SQL, so a misspelled statement can still count as complete.
int Complete(lua_State* state) {
    lua_pushboolean(state, sqlite3_complete(Argument<std::string>(state, 1).c_str()));
    return 1;
}

// Database methods.

int Close(lua_State* state) {
    // A second close finds a null handle and returns SQLITE_OK instead of throwing.
    Database& database = CheckHandle<Database>(state, 1, kDatabase);
    // The second form waits for the statements that are still open, so that none points at a freed database.
    lua_pushinteger(state, database.handle ? sqlite3_close_v2(std::exchange(database.handle, nullptr)) : SQLITE_OK);
    return 1;
}

int IsOpen(lua_State* state) {
    lua_pushboolean(state, CheckHandle<Database>(state, 1, kDatabase).handle != nullptr);
    return 1;
}

// Carries the Lua state into SQLite's callback and an exception back out. It lives on Exec's
// stack, which outlasts the sqlite3_exec call.
struct ExecCall {
    lua_State* state;
    std::exception_ptr error;
};

// Called by SQLite for each result row; calls the script's function with its user value, the
// column count, a table of values and a table of names. No exception may leave it, since it would
// unwind through SQLite's C frames, so errors are stored in the context and a nonzero result stops
// the run.
int ExecRow(void* context, int columns, char** values, char** names) {
    auto& call = *static_cast<ExecCall*>(context);
    lua_State* state = call.state;
    try {
        const StackGuard guard(state);
        lua_pushvalue(state, 3);
        lua_pushvalue(state, 4);
        lua_pushinteger(state, columns);
        lua_createtable(state, columns, 0);
        lua_createtable(state, columns, 0);
        for (int column = 0; column < columns; ++column) {
            // sqlite3_exec hands over each value as text, or as a null pointer for NULL, so the
            // integer 5 reaches the script as "5". During the loop the value sits above both
            // tables, which puts the values table at -3.
            Stack<const char*>::Push(state, values[column]);
            lua_rawseti(state, -3, column + 1);
            lua_pushstring(state, names[column]);
            lua_rawseti(state, -2, column + 1);
        }
        ProtectedCall(state, 4, 1);
        // Any result but 0 (or none) stops the statement, as SQLite's own callback does.
        return lua_isnumber(state, -1) ? static_cast<int>(lua_tointeger(state, -1)) : 0;
    } catch (...) {
        call.error = std::current_exception();
        return 1;
    }
}

// Runs every statement in the text, not only the first. SQL failures come back as a result code,
// while an error in the script's function is thrown.
int Exec(lua_State* state) {
    const Database& database = OpenDatabase(state);
    const std::string sql = Argument<std::string>(state, 2);
    const bool withCallback = !lua_isnoneornil(state, 3);
    if (withCallback && !lua_isfunction(state, 3)) Detail::ThrowExpected(state, 3, "function");
    // Fixes the stack at four entries, dropping extras and filling gaps with nil, so that ExecRow
    // can find the function at 3 and the user value at 4.
    lua_settop(state, 4);
    ExecCall call{state, nullptr};
    const int result = sqlite3_exec(database.handle, sql.c_str(), withCallback ? ExecRow : nullptr, &call, nullptr);
    // Tested before the result code, which would only report that the callback aborted the run and
    // would hide the script's own error.
    if (call.error) std::rethrow_exception(call.error);
    lua_pushinteger(state, result);
    return 1;
}

int PrepareMethod(lua_State* state) {
    const Database& database = OpenDatabase(state);
    // On failure the script gets nil, the code and the message. No other SQLite call comes
    // between, so both still describe this failure.
    if (Prepare(state, 1, Argument<std::string_view>(state, 2))) return 1;
    lua_pushnil(state);
    lua_pushinteger(state, sqlite3_errcode(database.handle));
    lua_pushstring(state, sqlite3_errmsg(database.handle));
    return 3;
}

int ErrorCode(lua_State* state) {
    lua_pushinteger(state, sqlite3_errcode(OpenDatabase(state).handle));
    return 1;
}

int ErrorMessage(lua_State* state) {
    lua_pushstring(state, sqlite3_errmsg(OpenDatabase(state).handle));
    return 1;
}

int Changes(lua_State* state) {
    lua_pushinteger(state, sqlite3_changes(OpenDatabase(state).handle));
    return 1;
}

int TotalChanges(lua_State* state) {
    lua_pushinteger(state, sqlite3_total_changes(OpenDatabase(state).handle));
    return 1;
}

int LastInsertRowId(lua_State* state) {
    lua_pushnumber(state, static_cast<lua_Number>(sqlite3_last_insert_rowid(OpenDatabase(state).handle)));
    return 1;
}

// Asks the statements running on this connection to stop at their next opportunity; they then fail
// with SQLITE_INTERRUPT.
int Interrupt(lua_State* state) {
    sqlite3_interrupt(OpenDatabase(state).handle);
    return 0;
}

int BusyTimeout(lua_State* state) {
    lua_pushinteger(state, sqlite3_busy_timeout(OpenDatabase(state).handle, Argument<int>(state, 2)));
    return 1;
}

// Runs as __gc. The database and its statements may be collected in either order, because a
// connection closed first lingers until its last statement is finalized.
int CollectDatabase(lua_State* state) {
    if (auto* database = ToHandle<Database>(state, 1, kDatabase); database && database->handle) {
        sqlite3_close_v2(std::exchange(database->handle, nullptr));
    }
    return 0;
}

// Statement methods.

int CheckParameter(lua_State* state, const Statement& statement, int index) {
    const int parameter = Argument<int>(state, index);
    if (parameter < 1 || parameter > sqlite3_bind_parameter_count(statement.handle)) {
        throw IndexError("parameter {} is outside the statement's {} parameters", parameter,
                         sqlite3_bind_parameter_count(statement.handle));
    }
    return parameter;
}

int BindMethod(lua_State* state) {
    const Statement& statement = OpenStatement(state);
    Bind(state, statement, CheckParameter(state, statement, 2), 3);
    lua_pushinteger(state, SQLITE_OK);
    return 1;
}

// Stores a Lua string as a blob, which Bind never does, since it binds strings as text.
int BindBlob(lua_State* state) {
    const Statement& statement = OpenStatement(state);
    const int parameter = CheckParameter(state, statement, 2);
    const std::string_view bytes = Argument<std::string_view>(state, 3);
    if (sqlite3_bind_blob(statement.handle, parameter, bytes.data(), static_cast<int>(bytes.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK) {
        ThrowDatabaseError(statement.database);
    }
    lua_pushinteger(state, SQLITE_OK);
    return 1;
}

int BindValues(lua_State* state) {
    const Statement& statement = OpenStatement(state);
    // Everything after the statement counts, including explicit nils: bind_values(1, nil) supplies
    // two values and binds the second as NULL.
    const int count = lua_gettop(state) - 1;
    if (count != sqlite3_bind_parameter_count(statement.handle)) {
        throw ArgumentError("the statement takes {} values, not {}", sqlite3_bind_parameter_count(statement.handle),
                            count);
    }
    // Parameter 1 comes from stack index 2, as the statement is at index 1. An unbindable value
    // throws midway, leaving the earlier parameters bound.
    for (int parameter = 1; parameter <= count; ++parameter) Bind(state, statement, parameter, parameter + 1);
    lua_pushinteger(state, SQLITE_OK);
    return 1;
}

int BindNames(lua_State* state) {
    const Statement& statement = OpenStatement(state);
    if (!lua_istable(state, 2)) Detail::ThrowExpected(state, 2, "table");
    for (int parameter = 1; parameter <= sqlite3_bind_parameter_count(statement.handle); ++parameter) {
        const char* name = sqlite3_bind_parameter_name(statement.handle, parameter);
        // SQLite's names include their prefix, so :id reads the field "id". Parameters written as
        // ? have no name, and ?5 starts with a question mark; these read the table by number
        // instead. An absent entry is nil and binds NULL.
        if (name && (*name == ':' || *name == '@' || *name == '$')) {
            lua_getfield(state, 2, name + 1);
        } else {
            lua_rawgeti(state, 2, parameter);
        }
        Bind(state, statement, parameter, lua_gettop(state));
        lua_pop(state, 1);
    }
    lua_pushinteger(state, SQLITE_OK);
    return 1;
}

int BindParameterCount(lua_State* state) {
    lua_pushinteger(state, sqlite3_bind_parameter_count(OpenStatement(state).handle));
    return 1;
}

int BindParameterName(lua_State* state) {
    const Statement& statement = OpenStatement(state);
    Stack<const char*>::Push(state, sqlite3_bind_parameter_name(statement.handle, CheckParameter(state, statement, 2)));
    return 1;
}

// Returns SQLite's code as it is, so a failed step does not throw. Scripts compare the result with
// ROW and DONE.
int Step(lua_State* state) {
    lua_pushinteger(state, sqlite3_step(OpenStatement(state).handle));
    return 1;
}

// The code repeats the error of the latest step if that failed, so a nonzero result does not mean
// that the reset itself failed.
int Reset(lua_State* state) {
    lua_pushinteger(state, sqlite3_reset(OpenStatement(state).handle));
    return 1;
}

int Finalize(lua_State* state) {
    Statement& statement = CheckHandle<Statement>(state, 1, kStatement);
    lua_pushinteger(state, statement.handle ? sqlite3_finalize(std::exchange(statement.handle, nullptr)) : SQLITE_OK);
    return 1;
}

int StatementIsOpen(lua_State* state) {
    lua_pushboolean(state, CheckHandle<Statement>(state, 1, kStatement).handle != nullptr);
    return 1;
}

int Columns(lua_State* state) {
    lua_pushinteger(state, sqlite3_column_count(OpenStatement(state).handle));
    return 1;
}

int GetValue(lua_State* state) {
    sqlite3_stmt* statement = OpenStatement(state).handle;
    PushColumn(state, statement, CheckColumn(state, statement, 2));
    return 1;
}

int GetName(lua_State* state) {
    sqlite3_stmt* statement = OpenStatement(state).handle;
    lua_pushstring(state, sqlite3_column_name(statement, CheckColumn(state, statement, 2)));
    return 1;
}

// Gives the type declared for the table column, whatever type the current value has. SQLite
// returns a null pointer for a column computed by an expression.
int GetType(lua_State* state) {
    sqlite3_stmt* statement = OpenStatement(state).handle;
    Stack<const char*>::Push(state, sqlite3_column_decltype(statement, CheckColumn(state, statement, 2)));
    return 1;
}

template <RowShape Shape>
int GetRow(lua_State* state) {
    return PushRow(state, OpenStatement(state).handle, Shape);
}

const char* ColumnName(sqlite3_stmt* statement, int column) {
    return sqlite3_column_name(statement, column);
}

// This wrapper and ColumnName share one signature, so that either can be the template argument of
// DescribeColumns.
const char* ColumnType(sqlite3_stmt* statement, int column) {
    return sqlite3_column_decltype(statement, column);
}

/// The names or declared types of all columns: in a table from 1, or unpacked.
template <const char* (*Describe)(sqlite3_stmt*, int), bool Unpacked>
int DescribeColumns(lua_State* state) {
    sqlite3_stmt* statement = OpenStatement(state).handle;
    const int columns = sqlite3_column_count(statement);
    if (Unpacked) {
        if (!lua_checkstack(state, columns)) throw InvalidOperationError("too many columns");
        for (int column = 0; column < columns; ++column) Stack<const char*>::Push(state, Describe(statement, column));
        return columns;
    }
    lua_createtable(state, columns, 0);
    for (int column = 0; column < columns; ++column) {
        Stack<const char*>::Push(state, Describe(statement, column));
        lua_rawseti(state, -2, column + 1);
    }
    return 1;
}

// Maps column names to declared types. For columns with the same name, the last one wins.
int GetNamedTypes(lua_State* state) {
    sqlite3_stmt* statement = OpenStatement(state).handle;
    lua_newtable(state);
    for (int column = 0; column < sqlite3_column_count(statement); ++column) {
        Stack<const char*>::Push(state, ColumnType(statement, column));
        lua_setfield(state, -2, ColumnName(statement, column));
    }
    return 1;
}

int StatementLastInsertRowId(lua_State* state) {
    const Statement& statement = OpenStatement(state);
    lua_pushnumber(state, static_cast<lua_Number>(sqlite3_last_insert_rowid(statement.database)));
    return 1;
}

int CollectStatement(lua_State* state) {
    if (auto* statement = ToHandle<Statement>(state, 1, kStatement); statement && statement->handle) {
        sqlite3_finalize(std::exchange(statement->handle, nullptr));
    }
    return 0;
}

// Prints the kind and the userdata's address. It never looks at the handle, so closed objects can
// be printed too.
template <const char* Kind>
int HandleText(lua_State* state) {
    lua_pushfstring(state, "%s (%p)", Kind, lua_topointer(state, 1));
    return 1;
}

// Expects the methods table on top of the stack and removes it. The table becomes __index, which
// is how a call such as db:exec finds its function, and the registry keeps the metatable alive
// after the pop.
void MakeMetatable(lua_State* state, const char* name, lua_CFunction collect, lua_CFunction text) {
    luaL_newmetatable(state, name);
    lua_pushvalue(state, -2);
    lua_setfield(state, -2, "__index");
    lua_pushcfunction(state, collect);
    lua_setfield(state, -2, "__gc");
    lua_pushcfunction(state, text);
    lua_setfield(state, -2, "__tostring");
    lua_pop(state, 2);
}

// Copied into the module table so that scripts can compare result codes by name and build the
// flags for open.
constexpr struct {
    const char* name;
    int value;
} kConstants[] = {
    {"OK", SQLITE_OK},
    {"ERROR", SQLITE_ERROR},
    {"INTERNAL", SQLITE_INTERNAL},
    {"PERM", SQLITE_PERM},
    {"ABORT", SQLITE_ABORT},
    {"BUSY", SQLITE_BUSY},
    {"LOCKED", SQLITE_LOCKED},
    {"NOMEM", SQLITE_NOMEM},
    {"READONLY", SQLITE_READONLY},
    {"INTERRUPT", SQLITE_INTERRUPT},
    {"IOERR", SQLITE_IOERR},
    {"CORRUPT", SQLITE_CORRUPT},
    {"NOTFOUND", SQLITE_NOTFOUND},
    {"FULL", SQLITE_FULL},
    {"CANTOPEN", SQLITE_CANTOPEN},
    {"PROTOCOL", SQLITE_PROTOCOL},
    {"EMPTY", SQLITE_EMPTY},
    {"SCHEMA", SQLITE_SCHEMA},
    {"TOOBIG", SQLITE_TOOBIG},
    {"CONSTRAINT", SQLITE_CONSTRAINT},
    {"MISMATCH", SQLITE_MISMATCH},
    {"MISUSE", SQLITE_MISUSE},
    {"NOLFS", SQLITE_NOLFS},
    {"FORMAT", SQLITE_FORMAT},
    {"RANGE", SQLITE_RANGE},
    {"NOTADB", SQLITE_NOTADB},
    {"ROW", SQLITE_ROW},
    {"DONE", SQLITE_DONE},
    {"OPEN_READONLY", SQLITE_OPEN_READONLY},
    {"OPEN_READWRITE", SQLITE_OPEN_READWRITE},
    {"OPEN_CREATE", SQLITE_OPEN_CREATE},
};

// Named arrays are needed because a string literal cannot be a template argument, and HandleText
// takes its text as one.
const char kDatabaseText[] = "sqlite database";
const char kStatementText[] = "sqlite statement";

} // namespace
} // namespace Engine::Script::Modules

namespace Engine::Script::NativeModules {

int OpenSqlite(lua_State* state) {
    using namespace Modules;
    lua_newtable(state);
    // Some functions are listed under two names, such as errcode and error_code, and both reach
    // the same code.
    SetFunctions(state, {
                            {"close", Trampoline<Close>},
                            {"isopen", Trampoline<IsOpen>},
                            {"exec", Trampoline<Exec>},
                            {"prepare", Trampoline<PrepareMethod>},
                            {"errcode", Trampoline<ErrorCode>},
                            {"error_code", Trampoline<ErrorCode>},
                            {"errmsg", Trampoline<ErrorMessage>},
                            {"error_message", Trampoline<ErrorMessage>},
                            {"changes", Trampoline<Changes>},
                            {"total_changes", Trampoline<TotalChanges>},
                            {"last_insert_rowid", Trampoline<LastInsertRowId>},
                            {"busy_timeout", Trampoline<BusyTimeout>},
                            {"interrupt", Trampoline<Interrupt>},
                            {"rows", Trampoline<DatabaseRows<RowShape::Array>>},
                            {"nrows", Trampoline<DatabaseRows<RowShape::Named>>},
                            {"urows", Trampoline<DatabaseRows<RowShape::Unpacked>>},
                        });
    // Takes the methods table off the stack, so the statement's table and later the module's table
    // each start from the same depth.
    MakeMetatable(state, kDatabase, Trampoline<CollectDatabase>, Trampoline<HandleText<kDatabaseText>>);

    lua_newtable(state);
    SetFunctions(state, {
                            {"bind", Trampoline<BindMethod>},
                            {"bind_blob", Trampoline<BindBlob>},
                            {"bind_values", Trampoline<BindValues>},
                            {"bind_names", Trampoline<BindNames>},
                            {"bind_parameter_count", Trampoline<BindParameterCount>},
                            {"bind_parameter_name", Trampoline<BindParameterName>},
                            {"step", Trampoline<Step>},
                            {"reset", Trampoline<Reset>},
                            {"finalize", Trampoline<Finalize>},
                            {"isopen", Trampoline<StatementIsOpen>},
                            {"columns", Trampoline<Columns>},
                            {"get_value", Trampoline<GetValue>},
                            {"get_name", Trampoline<GetName>},
                            {"get_type", Trampoline<GetType>},
                            {"get_values", Trampoline<GetRow<RowShape::Array>>},
                            {"get_named_values", Trampoline<GetRow<RowShape::Named>>},
                            {"get_uvalues", Trampoline<GetRow<RowShape::Unpacked>>},
                            {"get_names", Trampoline<DescribeColumns<ColumnName, false>>},
                            {"get_unames", Trampoline<DescribeColumns<ColumnName, true>>},
                            {"get_types", Trampoline<DescribeColumns<ColumnType, false>>},
                            {"get_utypes", Trampoline<DescribeColumns<ColumnType, true>>},
                            {"get_named_types", Trampoline<GetNamedTypes>},
                            {"last_insert_rowid", Trampoline<StatementLastInsertRowId>},
                            {"rows", Trampoline<StatementRows<RowShape::Array>>},
                            {"nrows", Trampoline<StatementRows<RowShape::Named>>},
                            {"urows", Trampoline<StatementRows<RowShape::Unpacked>>},
                        });
    MakeMetatable(state, kStatement, Trampoline<CollectStatement>, Trampoline<HandleText<kStatementText>>);

    lua_newtable(state);
    SetFunctions(state, {
                            {"open", Trampoline<Open>},
                            {"open_memory", Trampoline<OpenMemory>},
                            {"version", Trampoline<Version>},
                            {"complete", Trampoline<Complete>},
                        });
    for (const auto& constant : kConstants) {
        lua_pushinteger(state, constant.value);
        lua_setfield(state, -2, constant.name);
    }
    SetLoaded(state, "lsqlite3");
    return 1;
}

} // namespace Engine::Script::NativeModules
