/*
 * Checks that a path table returns exactly the entry stored for a path, while growing and when
 * paths repeat. Entries are derived from the loop index, so the lookups can recompute them.
 */
#include "core/filesystem/path_table.h"

#include <gmock/gmock.h>

namespace Tarn::Core::FileSystem {
namespace {

std::string PathNumber(int i) {
    // Every seventh path is too long to be held in place.
    const std::string folder = i % 7 == 0 ? "a/folder/with/a/name/long/enough/to/spill/" : "Lua/";
    return folder + std::to_string(i) + ".lua";
}

TEST(PathTable, FindsEveryPathExactlyAsInsertedWhileItGrows) {
    PathTable table;
    for (int i = 0; i < 5000; ++i) {
        ASSERT_TRUE(table.Insert(PathNumber(i), VFileEntry(i % 3, static_cast<std::uint64_t>(i) * 4096, i)));
    }
    EXPECT_EQ(table.Size(), 5000U);
    for (int i = 0; i < 5000; ++i) {
        EXPECT_EQ(table.Find(PathNumber(i)), VFileEntry(i % 3, static_cast<std::uint64_t>(i) * 4096, i)) << i;
    }
    // Near misses of stored paths: the next number, another case, a trailing space, the empty path
    // and a missing extension.
    for (const std::string missing : {"Lua/5000.lua", "lua/1.lua", "Lua/1.lua ", "", "Lua/1"}) {
        EXPECT_EQ(table.Find(missing), std::nullopt) << missing;
    }
}

TEST(PathTable, KeepsTheFirstEntryOfAPathGivenTwice) {
    PathTable table;
    table.Reserve(2);
    EXPECT_TRUE(table.Insert("a", VFileEntry(0, 1, 2)));
    EXPECT_FALSE(table.Insert("a", VFileEntry(1, 3, 4)));
    // The empty path is an ordinary key, so the table cannot use it to mark a free slot.
    EXPECT_TRUE(table.Insert("", VFileEntry(2, 5, 6)));
    EXPECT_EQ(table.Find("a"), VFileEntry(0, 1, 2));
    EXPECT_EQ(table.Find(""), VFileEntry(2, 5, 6));
    EXPECT_EQ(table.Size(), 2U);
    EXPECT_EQ(PathTable().Find("a"), std::nullopt);
}

} // namespace
} // namespace Tarn::Core::FileSystem
