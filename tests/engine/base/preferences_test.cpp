/*
 * Checks that stored preferences survive reopening and that an interrupted write leaves a whole
 * value behind. The store is reached through static calls and shared by the process, so a test
 * points it at a temporary folder with Open and opens it again to read back what is on disk. The
 * last two tests break writes on purpose, one with a file size limit and one by killing a child
 * process.
 */
#include "engine/base/preferences.h"
#include "engine/base/errors.h"
#include "engine/base/file.h"

#include "support/log_capture.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Engine {
namespace {

using testing::HasSubstr;

TEST(Preferences, KeepIntegersAndTextsAcrossReopening) {
    const Testing::TempFolder folder;
    Preferences::Open(folder.Path());
    Preferences::SetInt("count", -7);
    Preferences::SetString("name", "Fjördur, \"quoted\"");
    // Setting a key again with the other type replaces it: only the integer 3 is left, and asking
    // for text gives the default.
    Preferences::SetString("replaced", "text first");
    Preferences::SetInt("replaced", 3);
    Preferences::SetInt("gone", 1);
    Preferences::DeleteKey("gone");
    Preferences::DeleteKey("never there");

    Preferences::Open(folder.Path());
    EXPECT_EQ(Preferences::GetInt("count"), -7);
    EXPECT_EQ(Preferences::GetString("name"), "Fjördur, \"quoted\"");
    EXPECT_EQ(Preferences::GetInt("replaced"), 3);
    EXPECT_EQ(Preferences::GetString("replaced", "other kind"), "other kind");
    EXPECT_FALSE(Preferences::HasKey("gone"));
    EXPECT_EQ(Preferences::GetInt("gone", 42), 42);
}

TEST(Preferences, CannotBeUsedBeforeTheyAreOpened) {
    // Nothing is opened or closed here, so this holds only in a process where no earlier test has
    // left the store open.
    EXPECT_FALSE(Preferences::IsOpen());
    EXPECT_THROW(Preferences::GetInt("count"), InvalidOperationError);
    EXPECT_THROW(Preferences::SetString("name", "x"), InvalidOperationError);
}

TEST(Preferences, ADamagedFileIsLoggedAndKeptAsideAndTheStoreStartsEmpty) {
    const Testing::TempFolder folder;
    // In turn: JSON cut short, a list at the top, a number that is no integer, and an integer
    // beyond 32 bits.
    for (const std::string damage : {"{\"count\": 1", "[1, 2]", "{\"count\": 1.5}", "{\"count\": 99999999999}"}) {
        SCOPED_TRACE(damage);
        folder.Write(Preferences::kFileName, damage);
        const Testing::LogCapture log;
        Preferences::Open(folder.Path());
        EXPECT_FALSE(Preferences::HasKey("count"));
        ASSERT_EQ(log.Errors().size(), 1U);
        EXPECT_THAT(log.Errors()[0], HasSubstr("preferences are damaged"));
        EXPECT_EQ(folder.Read(std::string(Preferences::kFileName) + ".damaged"), damage);
    }
}

/// The values written one after another: each is long, so that a write takes a while, and uniform, so that a torn one
/// shows.
std::string Generation(int number) {
    return std::string(200'000, static_cast<char>('a' + number % 26));
}

bool IsOneGeneration(const std::string& value) {
    return value.size() == 200'000 && value.find_first_not_of(value[0]) == std::string::npos;
}

TEST(Preferences, AWriteThatFailsAtAnyByteLeavesTheOldFileAndTheOldValue) {
    const Testing::TempFolder folder;
    Preferences::Open(folder.Path());
    Preferences::SetString("value", Generation(0));
    const std::string before = folder.Read(Preferences::kFileName);

    // A file size limit makes every write past it fail, as a full disk would.
    signal(SIGXFSZ, SIG_IGN);
    // By default SIGXFSZ ends the process; with the signal ignored, the write returns an error
    // instead.
    rlimit original{};
    getrlimit(RLIMIT_FSIZE, &original);
    // Both generations are equally long, so any limit below the old file's size must also stop the
    // new one. Steps of 8191 give about 25 limits, each at a different place within a 4096-byte
    // block.
    for (rlim_t limit = 0; limit < before.size(); limit += 8191) {
        // Only the soft limit is lowered. A lowered hard limit could not be raised again without
        // privileges.
        rlimit lowered = original;
        lowered.rlim_cur = limit;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lowered), 0);
        EXPECT_THROW(Preferences::SetString("value", Generation(1)), IoError);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &original), 0);

        EXPECT_EQ(Preferences::GetString("value"), Generation(0));
        EXPECT_EQ(folder.Read(Preferences::kFileName), before);
    }
    Preferences::SetString("value", Generation(1));
    Preferences::Open(folder.Path());
    EXPECT_EQ(Preferences::GetString("value"), Generation(1));
}

TEST(Preferences, AProcessKilledWhileWritingLeavesOneWholeValue) {
    const Testing::TempFolder folder;
    for (int round = 0; round < 12; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Preferences::Open(folder.Path());
            for (int number = 0;; ++number) {
                Preferences::SetString("value", Generation(number));
                const char done = 1;
                if (write(ready[1], &done, 1) != 1) _exit(1);
            }
        }
        // With the parent's copy of the write end closed, read returns 0 if the child dies early,
        // instead of blocking forever.
        close(ready[1]);
        // Let the child finish a few writes, then kill it somewhere inside the next one.
        char done = 0;
        // Round 5 gives 5 % 4 = 1, so two bytes are read and the kill comes after at least two
        // finished writes.
        for (int seen = 0; seen <= round % 4 && read(ready[0], &done, 1) == 1;) ++seen;
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        close(ready[0]);

        Preferences::Open(folder.Path());
        EXPECT_TRUE(IsOneGeneration(Preferences::GetString("value"))) << "round " << round;
    }
}

} // namespace
} // namespace Engine
