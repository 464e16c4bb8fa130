/*
 * Tests a growing ring buffer of bytes, from its capacity rules to use by two threads. One byte of
 * the storage stays free, so a ring of capacity n holds n - 1 bytes and a full ring can be told
 * from an empty one. Tests fill it with counting sequences, which makes lost, repeated or
 * reordered bytes visible. Several move the positions first, so that content wraps past the end of
 * the storage.
 */
#include "core/loop_byte_buffer.h"

#include <gmock/gmock.h>

#include <numeric>
#include <thread>
#include <vector>

namespace Tarn::Core {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Values count up from `first` and wrap after 255.
Bytes Sequence(int count, std::uint8_t first = 1) {
    Bytes bytes(static_cast<std::size_t>(count));
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

// Drains the ring, so a test that also checks Count or the free space must do that first.
Bytes ReadAll(LoopByteBuffer& ring) {
    Bytes bytes(static_cast<std::size_t>(ring.Count()));
    ring.ReadBytes(bytes, static_cast<int>(bytes.size()));
    return bytes;
}

/// The storage as it stands, from index 0, read through the ring itself: both positions go to 0 and the write
/// position is moved to the end, which leaves the bytes in place.
Bytes Storage(LoopByteBuffer& ring) {
    const int length = ring.Capacity();
    ring.Reset();
    // Moving the write position to the last index exposes length - 1 bytes, so the byte at the
    // last index is never part of the result.
    ring.SeekWrite(length - 1);
    return ReadAll(ring);
}

TEST(LoopByteBuffer, SmallCapacitiesGiveFourBytesThatHoldThree) {
    for (const int capacity : {-1, 0, 1, 4}) {
        LoopByteBuffer ring(capacity);
        EXPECT_EQ(ring.Capacity(), 4) << capacity;
        ring.WriteBytes(Sequence(3), 0, 3);
        EXPECT_EQ(ring.Capacity(), 4) << capacity;
        EXPECT_EQ(ring.AviliableSize(), 0);
        EXPECT_EQ(ReadAll(ring), Sequence(3));
    }
    LoopByteBuffer ring(5);
    EXPECT_EQ(ring.Capacity(), 5);
}

TEST(LoopByteBuffer, GrowsToTheLargerOfTheNeedAndTwiceItsLength) {
    struct Case {
        int capacity;
        int held;
        int written;
        int grownTo;
    };
    // The new length is the larger of twice the old one and old length + written + 1. For {8, 2,
    // 30} that is max(16, 39) = 39, and for {16, 15, 1} it is max(32, 18) = 32. The case that
    // writes 15 into an empty 16 just fits and does not grow.
    for (const Case& c :
         {Case{0, 0, 4, 9}, Case{16, 15, 1, 32}, Case{16, 0, 15, 16}, Case{16, 0, 16, 33}, Case{8, 2, 30, 39}}) {
        LoopByteBuffer ring(c.capacity);
        ring.WriteBytes(Sequence(c.held), 0, c.held);
        // Starts at 100 so that the new bytes cannot be confused with the held ones, which stay
        // below 16.
        ring.WriteBytes(Sequence(c.written, 100), 0, c.written);
        EXPECT_EQ(ring.Capacity(), c.grownTo) << c.capacity << " " << c.held << " " << c.written;
        Bytes expected = Sequence(c.held);
        const Bytes more = Sequence(c.written, 100);
        expected.insert(expected.end(), more.begin(), more.end());
        EXPECT_EQ(ReadAll(ring), expected);
    }

    LoopByteBuffer ring(0);
    // Four bytes do not fit into a ring of four, which holds three, so it grows to 4 + 4 + 1 = 9.
    ring.WriteInt(7);
    EXPECT_EQ(ring.Capacity(), 9);
    EXPECT_EQ(ring.ReadInt(), 7);
}

TEST(LoopByteBuffer, AWriteWrapsPastTheEndOfTheStorage) {
    LoopByteBuffer ring(8);
    // Puts both positions at 5: the ring is still empty, but a write now reaches the end of the
    // storage after three bytes.
    ring.SeekWrite(5);
    ring.SeekRead(5);
    // Offset 1 and count 6 take the values 1 to 6. The nines on both sides would show up in the
    // ring if the range were wrong.
    ring.WriteBytes(Bytes{9, 1, 2, 3, 4, 5, 6, 9}, 1, 6);
    EXPECT_EQ(ring.Count(), 6);
    EXPECT_EQ(ring.AviliableSize(), 1);
    // The values 1, 2, 3 go to indices 5 to 7 and 4, 5, 6 to indices 0 to 2. Index 7, which holds
    // the 3, lies outside what Storage can show.
    EXPECT_EQ(Storage(ring), (Bytes{4, 5, 6, 0, 0, 1, 2}));
}

TEST(LoopByteBuffer, GrowingWrappedContentMovesItToTheFront) {
    LoopByteBuffer ring(8);
    ring.SeekWrite(5);
    ring.SeekRead(5);
    ring.WriteBytes(Sequence(6), 0, 6);
    // Six of seven usable bytes are taken, so four more force a growth to max(16, 13) = 16 while
    // the content is split across the end.
    ring.WriteBytes(Sequence(4, 7), 0, 4);
    EXPECT_EQ(ring.Capacity(), 16);
    EXPECT_EQ(ring.Count(), 10);
    // Read position 0 and write position 10: the content from index 0, then free bytes.
    const Bytes storage = Storage(ring);
    EXPECT_EQ(Bytes(storage.begin(), storage.begin() + 10), Sequence(10));
}

TEST(LoopByteBuffer, ReadsIntegersMostSignificantByteFirst) {
    struct Case {
        Bytes bytes;
        std::int32_t value;
    };
    // 1, 2, 3, 4 reads as 0x01020304, which is 16909060. The cases with the top bit set check that
    // the result is signed.
    for (const Case& c : {Case{{1, 2, 3, 4}, 16'909'060}, Case{{255, 255, 255, 255}, -1},
                          Case{{0x80, 0, 0, 0}, INT32_MIN}, Case{{0, 0, 0, 0}, 0}}) {
        LoopByteBuffer ring(4);
        ring.WriteBytes(c.bytes, 0, 4);
        EXPECT_EQ(ring.ReadInt(), c.value);
        EXPECT_EQ(ring.Count(), 0);

        ring.WriteInt(c.value);
        EXPECT_EQ(ReadAll(ring), c.bytes);
    }
}

TEST(LoopByteBuffer, AShortReadFailsAndConsumesNothing) {
    LoopByteBuffer ring(16);
    ring.WriteBytes(Sequence(3), 0, 3);
    EXPECT_THROW(ring.ReadInt(), BufferOutOfRangeException);
    EXPECT_EQ(ring.Count(), 3);

    ring.WriteBytes(Sequence(6, 4), 0, 6);
    Bytes destination(10);
    try {
        ring.ReadBytes(destination, 10);
        ADD_FAILURE() << "read 10 of 9 bytes";
    } catch (const Engine::Error& error) {
        EXPECT_STREQ(error.what(), "SeekReadBytes has not enough bytes 10");
    }
    // The ring has enough bytes, but 5 + 6 runs past the ten bytes of the destination. That must
    // be found before the read position moves, as the next checks confirm.
    EXPECT_THROW(ring.ReadBytes(destination, 5, 6), Engine::IndexError);
    EXPECT_EQ(ring.Count(), 9);
    EXPECT_EQ(ReadAll(ring), Sequence(9));

    EXPECT_NO_THROW(ring.ReadBytes(destination, 0));
    // A count of zero or less is accepted and does nothing, even on the ring that was just
    // emptied.
    EXPECT_NO_THROW(ring.ReadBytes(destination, -3));
    // Offset 1 plus three bytes runs past the source of three, and nothing may be written.
    EXPECT_THROW(ring.WriteBytes(Sequence(3), 1, 3), Engine::IndexError);
    EXPECT_EQ(ring.Count(), 0);
}

TEST(LoopByteBuffer, ResetForgetsTheContentAndKeepsTheStorage) {
    LoopByteBuffer ring(4);
    ring.WriteBytes(Sequence(40), 0, 40);
    const int length = ring.Capacity();
    ring.Reset();
    EXPECT_EQ(ring.Count(), 0);
    EXPECT_EQ(ring.Capacity(), length);
    ring.WriteInt(5);
    EXPECT_EQ(ring.ReadInt(), 5);
}

// One thread writes framed records of growing and shrinking sizes into a ring that starts small, the other decodes
// them as they come. Every byte must arrive once and in order, through many wraps and growths.
TEST(LoopByteBuffer, CarriesAStreamFromOneThreadToAnother) {
    constexpr int kRecords = 20'000;
    // Declared before the writer thread, so it is destroyed after that thread has been joined.
    LoopByteBuffer ring(8);

    std::jthread writer([&] {
        Bytes body;
        for (int i = 0; i < kRecords; ++i) {
            // Lengths run from 0 to 699, so a body fits the reader's 1024 bytes, and some records
            // are just a length.
            const int length = (i * 37) % 700;
            body.resize(static_cast<std::size_t>(length));
            for (int k = 0; k < length; ++k) body[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(i + k);
            // Holds back while the reader is far behind, so the ring also wraps without growing.
            while (ring.Count() > 4096) std::this_thread::yield();
            ring.WriteInt(length);
            ring.WriteBytes(body, 0, length);
        }
    });

    Bytes body(1024);
    int mismatches = 0;
    for (int i = 0; i < kRecords; ++i) {
        while (ring.Count() < 4) std::this_thread::yield();
        // Reading is possible once four bytes are there: with a single reader, the count cannot
        // drop between the wait and the read. Without the wait, a short read would throw.
        const int length = ring.ReadInt();
        ASSERT_EQ(length, (i * 37) % 700);
        while (ring.Count() < length) std::this_thread::yield();
        ring.ReadBytes(body, length);
        for (int k = 0; k < length; ++k)
            mismatches += body[static_cast<std::size_t>(k)] != static_cast<std::uint8_t>(i + k);
    }
    // Differences are counted and checked once, so a fault gives one failure instead of one for
    // each byte.
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(ring.Count(), 0);
}

} // namespace
} // namespace Tarn::Core
