/*
 * Registers launchers that write their names into `ran`, starts the framework and compares that
 * record with the expected order. Each test needs a framework that has not started yet, since
 * `AddLauncher` throws after a start.
 */
#include "core/tarn_framework.h"

#include "core/tarn_exception.h"

#include <gmock/gmock.h>

#include <stdexcept>

namespace Tarn::Framework {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

std::vector<std::string> ran;

class Step final : public Core::ILauncher {
public:
    explicit Step(std::string name, bool fails = false) : name_(std::move(name)), fails_(fails) {}

    void Execute() override {
        // The name goes in before the throw, so a failing launcher is recorded as having run.
        ran.push_back(name_);
        if (fails_) throw std::runtime_error(name_ + " failed");
    }

private:
    std::string name_;
    bool fails_;
};

// Takes a plain function pointer, so `Start` fits directly and a lambda fits only when it captures
// nothing.
void ExpectAlreadyStarted(void (*call)()) {
    try {
        call();
        ADD_FAILURE() << "no exception";
    } catch (const TarnException& error) {
        EXPECT_STREQ(error.what(), "TarnFramework already started.");
    }
}

TEST(TarnFramework, RunsItsLaunchersInOrderOnce) {
    TarnFramework::AddLauncher(std::make_unique<Step>("files"));
    TarnFramework::AddLauncher(std::make_unique<Step>("settings"));
    TarnFramework::Start();
    EXPECT_THAT(ran, ElementsAre("files", "settings"));

    ran.clear();
    ExpectAlreadyStarted(TarnFramework::Start);
    EXPECT_THAT(ran, IsEmpty());
    ExpectAlreadyStarted([] { TarnFramework::AddLauncher(std::make_unique<Step>("late")); });
}

TEST(TarnFramework, ALauncherThatThrowsEndsTheStartForGood) {
    TarnFramework::AddLauncher(std::make_unique<Step>("files", true));
    TarnFramework::AddLauncher(std::make_unique<Step>("settings"));
    // The launcher's own exception comes out of `Start`, and "settings", queued behind it, is not
    // reached.
    EXPECT_THROW(TarnFramework::Start(), std::runtime_error);
    EXPECT_THAT(ran, ElementsAre("files"));

    ExpectAlreadyStarted(TarnFramework::Start);
    EXPECT_THAT(ran, ElementsAre("files"));
}

TEST(TarnFramework, StartsWithoutLaunchersAndRefusesANullOne) {
    EXPECT_THROW(TarnFramework::AddLauncher(nullptr), Engine::ArgumentError);
    // The refused null leaves nothing behind, and a start with an empty list still counts as a
    // start.
    TarnFramework::Start();
    ExpectAlreadyStarted(TarnFramework::Start);
}

} // namespace
} // namespace Tarn::Framework
