/*
 * Checks which array sizes the pool hands out, which returned arrays it keeps, and that one thread
 * can take arrays while another returns them. A count is rounded up to a class size, one less than
 * a power of two for small arrays and one less than a multiple of a fixed step for large ones. An
 * array is kept on return only if its length is exactly a class size.
 */
#include "core/concurrent_byte_array_pool.h"

#include <gmock/gmock.h>

#include <thread>

namespace Tarn::Framework {
namespace {

// Gives 1,034 classes: ten doubling sizes from 15 to 8,191, then 1,024 sizes in steps of 8,192,
// from 16,383 to 8,396,799.
constexpr int kNetworkPoolSize = 8'388'608;

TEST(ConcurrentByteArrayPool, HandsOutArraysOfTheSizeOfTheCountsClass) {
    struct Case {
        int maxBuffSize;
        int count;
        std::size_t size;
    };
    for (const Case& c :
         {Case{kNetworkPoolSize, 0, 15}, Case{kNetworkPoolSize, 15, 15}, Case{kNetworkPoolSize, 16, 31},
          Case{kNetworkPoolSize, 1'023, 1'023}, Case{kNetworkPoolSize, 1'024, 2'047},
          Case{kNetworkPoolSize, 8'191, 8'191}, Case{kNetworkPoolSize, 8'192, 16'383},
          Case{kNetworkPoolSize, 16'384, 24'575}, Case{kNetworkPoolSize, 8'388'607, 8'388'607},
          Case{kNetworkPoolSize, 8'388'608, 8'396'799}, Case{kNetworkPoolSize, 8'396'799, 8'396'799},
          Case{1'024, 1'023, 1'023}, Case{1'024, 1'024, 2'047}, Case{1'024, 2'047, 2'047}, Case{10, 15, 15}}) {
        // A new pool for each row, so the array is newly made and must be all zeros.
        ConcurrentByteArrayPool pool(c.maxBuffSize);
        const ByteArray array = pool.GetByteArray(c.count);
        EXPECT_EQ(array.size(), c.size) << c.maxBuffSize << " " << c.count;
        EXPECT_EQ(std::count(array.begin(), array.end(), 0), static_cast<std::ptrdiff_t>(array.size()));
    }
}

TEST(ConcurrentByteArrayPool, HasClassesUpToItsLargestSize) {
    struct Case {
        int maxBuffSize;
        int classes;
        // One more than the largest class size, so the count just below it must still be served.
        int firstRefused;
    };
    // The last row's 2,048 classes fit a step of 1,024: seven sizes up to 1,023, then 2,041 more
    // up to 2,091,007.
    for (const Case& c : {Case{kNetworkPoolSize, 1'034, 8'396'800}, Case{1'024, 8, 2'048}, Case{10, 1, 16},
                          Case{2'091'007, 2'048, 2'091'008}}) {
        ConcurrentByteArrayPool pool(c.maxBuffSize);
        EXPECT_EQ(pool.ClassCount(), c.classes) << c.maxBuffSize;
        EXPECT_THROW(pool.GetByteArray(c.firstRefused), Engine::IndexError) << c.maxBuffSize;
        EXPECT_THROW(pool.GetByteArray(-1), Engine::IndexError);
        EXPECT_NO_THROW(pool.GetByteArray(c.firstRefused - 1));
    }
}

TEST(ConcurrentByteArrayPool, GivesReturnedArraysOutAgainOldestFirst) {
    ConcurrentByteArrayPool pool(kNetworkPoolSize);
    ByteArray first = pool.GetByteArray(100);
    ByteArray second = pool.GetByteArray(127);
    // The addresses are noted before the moves, to recognize the arrays when they come out again.
    const std::uint8_t* firstData = first.data();
    const std::uint8_t* secondData = second.data();
    first[0] = 1;
    pool.ReturnByteArray(std::move(first));
    pool.ReturnByteArray(std::move(second));

    // Counts 64, 100 and 127 all share the class of 127, so this request can get the first array.
    const ByteArray again = pool.GetByteArray(64);
    EXPECT_EQ(again.data(), firstData);
    EXPECT_EQ(again[0], 1) << "a kept array is handed out as it came back";
    EXPECT_EQ(pool.GetByteArray(127).data(), secondData);
}

TEST(ConcurrentByteArrayPool, LetsGoOfArraysThatAreNoClassSize) {
    ConcurrentByteArrayPool pool(kNetworkPoolSize);
    // Lengths 100 and 0 are dropped quietly, so the requests below get full class sizes. A length
    // above the largest class throws instead.
    pool.ReturnByteArray(ByteArray(100));
    pool.ReturnByteArray(ByteArray());
    EXPECT_EQ(pool.GetByteArray(100).size(), 127U);
    EXPECT_EQ(pool.GetByteArray(0).size(), 15U);
    EXPECT_THROW(pool.ReturnByteArray(ByteArray(8'396'800)), Engine::IndexError);
}

// As in a network session: one thread takes arrays and hands them on, the other gives them back. Every array that
// comes out holds its count, and the ones given back are used again.
TEST(ConcurrentByteArrayPool, ServesOneGettingAndOneReturningThread) {
    constexpr int kMessages = 50'000;
    ConcurrentByteArrayPool pool(kNetworkPoolSize);
    Core::Collections::CQueue<ByteArray> handOver(8);

    std::jthread returner([&] {
        for (int i = 0; i < kMessages; ++i) {
            while (handOver.Count() == 0) std::this_thread::yield();
            pool.ReturnByteArray(handOver.Dequeue());
        }
    });

    int tooShort = 0;
    int stamped = 0;
    for (int i = 0; i < kMessages; ++i) {
        // Runs from 0 to 19,999 and so mixes classes from 15 to 24,575.
        const int count = (i * 131) % 20'000;
        ByteArray array = pool.GetByteArray(count);
        tooShort += array.size() < static_cast<std::size_t>(count);
        // New arrays are zeroed, so the stamp can only come from an earlier use. Index 0 exists
        // even for count 0, as the smallest array has 15 bytes.
        stamped += array[0] == 0xAB;
        array[0] = 0xAB;
        handOver.Enqueue(std::move(array));
    }
    returner.join();
    EXPECT_EQ(tooShort, 0);
    EXPECT_GT(stamped, 0) << "no array was used twice";
}

} // namespace
} // namespace Tarn::Framework
