/*
 * Exercises the base layer that the engine rests on: delegates and events, object lifetime, error
 * texts, type and enum names, number and rotation conversions, text encodings, path checks and the
 * thread pool. The tests stand alone but for a small counting object, whose methods serve as
 * delegate targets and whose instances are counted. Destroying an object and freeing it are
 * separate steps, and several tests depend on that order.
 */
#include "engine/base/delegate.h"
#include "engine/base/errors.h"
#include "engine/base/file.h"
#include "engine/base/thread_pool.h"
#include "engine/base/type.h"

#include <gmock/gmock.h>

#include <latch>

namespace Engine {
namespace {

struct Counter : Object {
    void Up() { ++count; }
    void Down() { --count; }

    int count = 0;
};

enum class Edges { kLowest = -1, kTwo = 2, kAlias = 2, kHighest = 40 };

TEST(Delegate, IsEqualByTargetAndMethodAndFallsSilentWithItsTarget) {
    const Ref<Counter> a = Make<Counter>();
    const Ref<Counter> b = Make<Counter>();
    const Action up(a.Get(), &Counter::Up);
    // A delegate made from a plain pointer equals one made from a reference to the same object.
    EXPECT_EQ(up, Action(a, &Counter::Up));
    EXPECT_NE(up, Action(b, &Counter::Up));
    EXPECT_NE(up, Action(a, &Counter::Down));

    DestroyImmediate(a);
    Object::FreeDestroyed();
    EXPECT_NO_THROW(up());
    // An empty delegate throws, unlike one whose target is gone, which does nothing.
    EXPECT_THROW(Action()(), NullReferenceError);
}

TEST(Object, CountsTheLiveOnesUntilTheDestroyedAreFreed) {
    // Objects of earlier tests may still be alive, so the checks compare with this count and not
    // with zero.
    const int before = Object::LiveCount();
    Ref<Counter> kept = Make<Counter>();
    {
        const Ref<Counter> dropped = Make<Counter>();
        EXPECT_EQ(Object::LiveCount(), before + 2);
    }
    EXPECT_EQ(Object::LiveCount(), before + 1) << "the last reference frees it";
    Destroy(kept);
    // With the test's own reference dropped, it is the engine that keeps the object until
    // `FreeDestroyed`.
    kept = nullptr;
    DestroyRequested();
    EXPECT_EQ(Object::LiveCount(), before + 1) << "a destroyed object lives to the end of its frame";
    Object::FreeDestroyed();
    EXPECT_EQ(Object::LiveCount(), before);
}

TEST(Event, ChangesMadeWhileItIsRaisedCountFromTheNextTime) {
    const Ref<Counter> counter = Make<Counter>();
    Event<> event;
    // The first handler removes the second while the event is raised. The second still runs in
    // that round and is gone in the next, which leaves a count of 1.
    event += [&] { event -= {counter, &Counter::Up}; };
    event += {counter, &Counter::Up};
    event();
    event();
    EXPECT_EQ(counter->count, 1);
}

TEST(Errors, TheMessageOfACaughtErrorIsItsTextWhateverWasThrown) {
    const auto caught = [](auto thrown) {
        try {
            throw thrown;
        } catch (...) {
            return std::current_exception();
        }
    };
    EXPECT_EQ(MessageOf(caught(IoError("cannot read", ENOENT))), "cannot read: No such file or directory");
    EXPECT_EQ(MessageOf(caught(std::out_of_range("far"))), "far");
    EXPECT_EQ(MessageOf(caught(42)), "unknown error");
    EXPECT_EQ(MessageOf(nullptr), "");
}

TEST(Type, TellsItsInstancesAndTheRootTypeHoldsEveryObject) {
    const Ref<Counter> counter = Make<Counter>();
    EXPECT_TRUE(TypeOf<Object>().IsInstance(*counter));
    EXPECT_TRUE(TypeOf<Counter>().IsInstance(*counter));
    EXPECT_FALSE(TypeOf<DataAsset>().IsInstance(*counter));
    EXPECT_FALSE(TypeOf<Object>().CanCreate());
}

TEST(Names, ComeFromTheDeclarations) {
    EXPECT_EQ(FullTypeName(typeid(Counter)), "Engine.Counter");
    // Four enumerators make three members because two of them share the value 2; the first one
    // declared gives the name.
    EXPECT_EQ(EnumMembers<Edges>().size(), 3U);
    EXPECT_EQ(EnumName(Edges::kLowest), "kLowest");
    EXPECT_EQ(EnumName(Edges::kAlias), "kTwo");
    EXPECT_EQ(EnumName(Edges::kHighest), "kHighest");
    EXPECT_EQ(EnumName(Edges{13}), "13");
}

TEST(Math, AnyFloatBecomesAnInteger) {
    EXPECT_EQ(ToInt(-2.9), -2);
    // NaN becomes 0 and values beyond the range stop at its ends, where a plain cast would be
    // undefined.
    EXPECT_EQ(ToInt(NAN), 0);
    EXPECT_EQ(ToInt(3e9), INT32_MAX);
    EXPECT_EQ(ToInt(-INFINITY), INT32_MIN);
    EXPECT_EQ(ToInt<std::int64_t>(1e30), INT64_MAX);
    // A tie goes to the even neighbour.
    EXPECT_EQ(RoundToInt(2.5), 2);
}

TEST(Math, RotationsComeBackFromTheirAnglesAndDirections) {
    // The last set turns by 90 degrees about x, where the other two angles are no longer
    // independent.
    for (const Vector3 angles : {Vector3(10, 200, 30), Vector3(350, 0, 90), Vector3(90, 45, 0)}) {
        EXPECT_LT(glm::distance(ToEuler(FromEuler(angles)), angles), 0.05F);
    }
    // Straight up and down are the hard cases, as they run parallel to the usual up direction.
    for (const Vector3 direction : {kRight, kUp, -kUp, -kForward, glm::normalize(Vector3(1, 2, 3))}) {
        EXPECT_LT(glm::distance(LookRotation(direction) * kForward, direction), 1e-5F);
    }
}

TEST(Text, ConvertsEveryLengthOfSequenceAndMarksMalformedBytes) {
    // The four characters take one, two, three and four bytes in UTF-8.
    const std::string text = "aé界😀";
    EXPECT_EQ(ToUtf16(text), u"aé界😀");
    EXPECT_EQ(ToUtf8(ToUtf32(text)), text);
    // An overlong zero and a sequence that breaks off give one mark for each of their bytes.
    EXPECT_EQ(ToUtf32("\xC0\x80x\xE7\x95"), U"\uFFFD\uFFFDx\uFFFD\uFFFD");
}

TEST(File, APathIsContainedUnlessItCanLeaveItsFolder) {
    for (const char* path : {"a", "a/b..c", "./a", "..a"}) EXPECT_TRUE(IsContainedPath(path)) << path;
    // Any `..` between separators is refused, even in `a/../b`, which would stay inside, and a
    // backslash counts as a separator.
    for (const char* path : {"", "/a", "\\a", "..", "a/../b", "a\\..\\b"}) EXPECT_FALSE(IsContainedPath(path)) << path;
}

TEST(ThreadPool, TasksThatWaitForEachOtherAllRun) {
    std::latch everyone(50);
    // No task returns before all fifty have arrived, so a pool that ran fewer of them at once
    // would hang here.
    for (int i = 0; i < 50; ++i) ThreadPool::Post([&] { everyone.arrive_and_wait(); });
    ThreadPool::Join();
    EXPECT_TRUE(everyone.try_wait());
}

} // namespace
} // namespace Engine
