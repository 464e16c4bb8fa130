#include "core/filesystem/outer_package.h"
#include "host_fixture.h"

#include <sqlite3.h>

namespace Tarn::Framework::ConfigDB {
namespace {

using Testing::Bytes;
using testing::ElementsAre;

class ConfigurationDatabases : public Testing::HostTest {
protected:
    /// A real database file with one table.
    Engine::Bytes MakeDatabase(const char* sql) const {
        const std::string path = folder_ / "made.db";
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        Engine::Bytes bytes = Engine::ReadFile(path);
        std::remove(path.c_str());
        return bytes;
    }
};

TEST_F(ConfigurationDatabases, AreListedInTheirCopyOrder) {
    EXPECT_THAT(DataBaseUtils::CopyDataBase(), ElementsAre("Data/Data.db", "Data/metadata.db", "Data/Sheet.db"));
    const Engine::List<std::string> first = DataBaseUtils::CopyDataBase();
    first.Add("more");
    EXPECT_EQ(DataBaseUtils::CopyDataBase().Count(), 3);
}

TEST_F(ConfigurationDatabases, AreCopiedIntoTheOuterPackageWhereAScriptQueriesThem) {
    const Engine::Bytes data = MakeDatabase(
        "CREATE TABLE units (name TEXT, hp INTEGER);"
        "INSERT INTO units VALUES ('archer', 80), ('knight', 200);");
    DataBaseUtils::InitConfigDB();
    Init({{"Data/Data.db", data}, {"Data/metadata.db", Bytes("meta")}, {"Data/Sheet.db", Bytes("sheet")}});
    EXPECT_EQ(Engine::ReadFile(OuterPath("Data/Data.db")), data);
    EXPECT_EQ(Engine::ReadFile(OuterPath("Data/Sheet.db")), Bytes("sheet"));

    Run("path = '" + OuterPath("Data/Data.db") + "'");
    Run(R"(
        local sqlite3 = require 'lsqlite3'
        local db = assert(sqlite3.open(path))
        for name, hp in db:urows('SELECT name, hp FROM units ORDER BY hp DESC') do
            Probe.Note(name .. ' ' .. hp)
        end
        assert(db:close() == sqlite3.OK)
    )");
    EXPECT_THAT(notes_, ElementsAre("knight 200", "archer 80"));
}

TEST_F(ConfigurationDatabases, GiveScriptsTheConfigurationScriptFolderLast) {
    Init({{"Tarn/ConfigDB/Lua/Config.lua", Bytes("return 'config'")}});
    EXPECT_EQ(Host::Instance().SearchPaths().back(), "Tarn/ConfigDB/Lua/?.lua");
    EXPECT_EQ(Eval("require 'Config'"), "config");
}

} // namespace
} // namespace Tarn::Framework::ConfigDB
