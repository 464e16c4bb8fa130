#include "core/collections/observable_list.h"

#include <gmock/gmock.h>

#include <functional>
#include <thread>

namespace Tarn::Core::Collections {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

using Texts = ObservableList<std::string>;

/// Writes down every notification of a list.
struct Recorder {
    explicit Recorder(Texts& list) {
        list.onChanged += [this] { heard.push_back("changed"); };
        list.onCleared += [this] { heard.push_back("cleared"); };
        list.onAdded += [this](const std::string& item) { heard.push_back("added " + item); };
        list.onRemoved += [this](const std::string& item) { heard.push_back("removed " + item); };
        list.onReplaced += [this](int index, const std::string& item) {
            heard.push_back("replaced " + std::to_string(index) + " " + item);
        };
    }

    std::vector<std::string> heard;
};

TEST(ObservableList, TellsOfEachChangeAfterItAndOfNothingThatChangesNothing) {
    const struct {
        const char* what;
        std::function<void(Texts&)> change;
        std::vector<std::string> heard;
        std::vector<std::string> after;
    } cases[] = {
        {"a write of a new value", [](Texts& list) { list.Set(1, "x"); }, {"replaced 1 x", "changed"}, {"a", "x"}},
        {"a write of the same value", [](Texts& list) { list.Set(1, "b"); }, {}, {"a", "b"}},
        {"an add", [](Texts& list) { list.Add("c"); }, {"added c", "changed"}, {"a", "b", "c"}},
        {"an insert", [](Texts& list) { list.Insert(0, "c"); }, {"added c", "changed"}, {"c", "a", "b"}},
        {"an insert at the end", [](Texts& list) { list.Insert(2, "c"); }, {"added c", "changed"}, {"a", "b", "c"}},
        {"a removal", [](Texts& list) { EXPECT_TRUE(list.Remove("a")); }, {"removed a", "changed"}, {"b"}},
        {"a removal of what is not there", [](Texts& list) { EXPECT_FALSE(list.Remove("z")); }, {}, {"a", "b"}},
        {"a removal by index", [](Texts& list) { list.RemoveAt(1); }, {"removed b", "changed"}, {"a"}},
        {"a removal at the end", [](Texts& list) { list.RemoveAt(2); }, {}, {"a", "b"}},
        {"a clear", [](Texts& list) { list.Clear(); }, {"cleared", "changed"}, {}},
        {"a clear of an empty list",
         [](Texts& list) {
             list.Clear();
             list.Clear();
         },
         {"cleared", "changed"},
         {}},
    };
    for (const auto& [what, change, heard, after] : cases) {
        Texts list;
        list.Add("a");
        list.Add("b");
        const Recorder recorder(list);
        change(list);
        EXPECT_EQ(recorder.heard, heard) << what;
        EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()), after) << what;
    }
}

TEST(ObservableList, RefusesIndicesOutsideTheListAndChangesNothing) {
    Texts list;
    list.Add("a");
    const Recorder recorder(list);
    EXPECT_THROW(list[1], Engine::IndexError);
    EXPECT_THROW(list[-1], Engine::IndexError);
    EXPECT_THROW(list.Set(1, "x"), Engine::IndexError);
    EXPECT_THROW(list.Insert(2, "x"), Engine::IndexError);
    EXPECT_THROW(list.Insert(-1, "x"), Engine::IndexError);
    EXPECT_THROW(list.RemoveAt(-1), Engine::IndexError);
    EXPECT_THAT(recorder.heard, IsEmpty());
    EXPECT_THAT(list, ElementsAre("a"));

    std::vector<std::string> array(3);
    list.CopyTo(array, 2);
    EXPECT_THAT(array, ElementsAre("", "", "a"));
    EXPECT_THROW(list.CopyTo(array, 3), Engine::ArgumentError);
    EXPECT_THROW(list.CopyTo(array, 4), Engine::IndexError);
}

TEST(ObservableList, HandlersMayChangeTheListTheyHearOf) {
    Texts list;
    list.onAdded += [&](const std::string& item) {
        if (item.size() < 4) list.Add(item + "+");
    };
    list.Add("a");
    EXPECT_THAT(list, ElementsAre("a", "a+", "a++", "a+++"));
}

TEST(ObservableList, ThreadsJoinAndLeaveTheNotificationsAtOnceWithoutLosingAny) {
    constexpr int kThreads = 8;
    constexpr int kEach = 100;
    Texts list;
    std::atomic<int> calls = 0;
    std::vector<std::vector<Engine::Action>> handlers(kThreads);
    std::vector<std::vector<Engine::Delegate<void(int, const std::string&)>>> replacers(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kEach; ++i) {
            handlers[t].emplace_back([&calls] { ++calls; });
            replacers[t].emplace_back([&calls](int, const std::string&) { ++calls; });
        }
    }
    const auto inParallel = [&](auto work) {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) threads.emplace_back([&, t] { work(t); });
    };

    inParallel([&](int t) {
        for (int i = 0; i < kEach; ++i) {
            list.onChanged += handlers[t][i];
            list.onReplaced += replacers[t][i];
        }
    });
    list.Add("a");
    list.Set(0, "b");
    EXPECT_EQ(calls, 3 * kThreads * kEach);

    inParallel([&](int t) {
        for (int i = 0; i < kEach; ++i) {
            list.onChanged -= handlers[t][i];
            list.onReplaced -= replacers[t][i];
        }
    });
    EXPECT_FALSE(list.onChanged);
    EXPECT_FALSE(list.onReplaced);
}

} // namespace
} // namespace Tarn::Core::Collections
