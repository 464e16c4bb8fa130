/*
 * Checks that CQueue gives items back in the order they went in, while it grows, after refused
 * calls, and between one adding and one taking thread.
 */
#include "core/cqueue.h"

#include <gmock/gmock.h>

#include <memory>
#include <thread>

namespace Tarn::Core::Collections {
namespace {

TEST(CQueue, KeepsTheOrderOfItsItemsThroughWrapsAndGrowth) {
    // Capacities 0 and 1 force growth almost at once.
    for (const int capacity : {0, 1, 8}) {
        CQueue<std::unique_ptr<int>> queue(capacity);
        int next = 0;
        int expected = 0;
        // Take some out between the puts, so that growth finds the content wrapped.
        for (int round = 0; round < 6; ++round) {
            // The rounds put in 45 items and take out 18, so 27 remain for the last loop.
            for (int i = 0; i < 5 + round; ++i) queue.Enqueue(std::make_unique<int>(next++));
            for (int i = 0; i < 3; ++i) EXPECT_EQ(*queue.Dequeue(), expected++);
        }
        EXPECT_EQ(queue.Count(), next - expected);
        while (queue.Count() > 0) EXPECT_EQ(*queue.Dequeue(), expected++);
        EXPECT_EQ(expected, next);
    }
}

TEST(CQueue, RefusesANegativeCapacityAndAnEmptyDequeue) {
    EXPECT_THROW(CQueue<int>(-1), Engine::ArgumentError);
    CQueue<int> queue(0);
    try {
        queue.Dequeue();
        ADD_FAILURE() << "took an item from an empty queue";
    } catch (const Engine::InvalidOperationError& error) {
        EXPECT_STREQ(error.what(), "EmptyQueue");
    }
    // The refused call must leave the queue usable.
    queue.Enqueue(3);
    EXPECT_EQ(queue.Dequeue(), 3);
    EXPECT_THROW(queue.Dequeue(), Engine::InvalidOperationError);
}

TEST(CQueue, HandsItemsFromOneThreadToAnotherInOrder) {
    constexpr int kItems = 200'000;
    // Starting at capacity 0 makes the queue grow while the other thread reads.
    CQueue<std::unique_ptr<int>> queue(0);
    std::jthread producer([&] {
        for (int i = 0; i < kItems; ++i) queue.Enqueue(std::make_unique<int>(i));
    });
    int out_of_order = 0;
    for (int i = 0; i < kItems; ++i) {
        while (queue.Count() == 0) std::this_thread::yield();
        out_of_order += *queue.Dequeue() != i;
    }
    EXPECT_EQ(out_of_order, 0);
}

} // namespace
} // namespace Tarn::Core::Collections
