/*
 * Tests a read-only window over part of another stream, and the helpers that read a stream whole
 * or from an offset. The base is an in-memory stream that cannot seek and limits how much a read
 * returns, so skipping has to be done by reading and short reads have to be continued. Expected
 * data comes from the same patterned bytes, cut at the offsets the window should cover.
 */
#include "core/filesystem/sub_stream.h"
#include "core/filesystem/stream_utils.h"
#include "engine/base/errors.h"

#include "package_fixture.h"

#include <gmock/gmock.h>

namespace Tarn::Core::FileSystem {
namespace {

using Engine::Bytes;

/// Bytes in memory that come out at most `piece` at a time and cannot seek, as an unpacking stream does.
class TrickleStream final : public Engine::Stream {
public:
    TrickleStream(Bytes bytes, std::size_t piece) : bytes_(std::move(bytes)), piece_(piece) {}

    bool CanRead() const override { return true; }
    bool CanSeek() const override { return false; }
    bool CanWrite() const override { return false; }

    std::size_t Read(std::span<std::uint8_t> buffer) override {
        // The position never passes the end, so the subtraction cannot wrap. At the end the count
        // is 0, which tells the reader that the stream is finished.
        const std::size_t count = std::min({buffer.size(), piece_, bytes_.size() - position_});
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(position_), count, buffer.begin());
        position_ += count;
        return count;
    }

private:
    Bytes bytes_;
    std::size_t piece_;
    std::size_t position_ = 0;
};

// The range must lie inside the bytes, as nothing here checks it.
Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t count) {
    return {bytes.begin() + static_cast<std::ptrdiff_t>(from),
            bytes.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

TEST(SubStream, SkipsToItsOffsetOverABaseThatCannotSeekAndReadsOnlyItsWindow) {
    const Bytes bytes = Testing::Pattern(3000, 1);
    // The window covers bytes 1000 to 2499 of 3000, so data follows it in the base that must not
    // leak out.
    SubStream window(std::make_unique<TrickleStream>(bytes, 4096), 1000, 1500);
    EXPECT_EQ(window.Length(), 1500);
    EXPECT_EQ(window.Position(), 0);

    Bytes first(100);
    ASSERT_EQ(window.Read(first), 100U);
    EXPECT_EQ(first, Slice(bytes, 1000, 100));

    Bytes rest(5000);
    // 100 of the 1500 bytes are already read, so a request for 5000 is cut to 1400. The read after
    // that gives 0, although the base still has 500 bytes.
    EXPECT_EQ(window.Read(rest), 1400U);
    EXPECT_EQ(Slice(rest, 0, 1400), Slice(bytes, 1100, 1400));
    EXPECT_EQ(window.Read(rest), 0U);
    EXPECT_EQ(window.Position(), 1500);
}

TEST(SubStream, OffersReadingOnlyAndNothingOnceClosed) {
    SubStream window(std::make_unique<TrickleStream>(Bytes(10), 10), 2, 5);
    EXPECT_TRUE(window.CanRead());
    EXPECT_FALSE(window.CanSeek());
    EXPECT_FALSE(window.CanWrite());
    EXPECT_THROW(window.Seek(1, Engine::SeekOrigin::Begin), Engine::InvalidOperationError);
    EXPECT_THROW(window.SetPosition(1), Engine::InvalidOperationError);
    EXPECT_THROW(window.Write(Bytes{1}), Engine::InvalidOperationError);

    window.Close();
    Bytes buffer(4);
    EXPECT_THROW(window.Read(buffer), Engine::InvalidOperationError);
    EXPECT_THROW(window.Length(), Engine::InvalidOperationError);
    // Once closed, even asking for a capability throws instead of answering false.
    EXPECT_THROW(window.CanRead(), Engine::InvalidOperationError);
}

TEST(SubStream, RefusesAMissingBaseAndANegativeOffset) {
    EXPECT_THROW(SubStream(nullptr, 0, 1), Engine::ArgumentError);
    EXPECT_THROW(SubStream(std::make_unique<TrickleStream>(Bytes(10), 10), -1, 1), Engine::ArgumentError);
}

TEST(SubStream, ABaseThatEndsBeforeTheWindowIsAnErrorAndNotAShortFile) {
    // The window promises bytes 50 to 129 but the base ends at 100. Returning the 50 bytes that
    // exist would pass off a truncated file as a complete one.
    SubStream window(std::make_unique<TrickleStream>(Testing::Pattern(100, 1), 100), 50, 80);
    EXPECT_THROW(StreamUtils::ReadAllBytes(window), Engine::IoError);
}

TEST(StreamUtils, ReadAllBytesGathersAStreamWithoutALengthHoweverItTrickles) {
    // Covers an empty stream, a single byte, both sides of 2048, and sizes far above it. At 1000
    // bytes a read, 2049 bytes take at least three reads, so a short read must not be taken for
    // the end.
    for (const std::size_t size : {0U, 1U, 2047U, 2048U, 2049U, 600'000U, 1'500'000U}) {
        SCOPED_TRACE(size);
        const Bytes bytes = Testing::Pattern(size, static_cast<int>(size));
        TrickleStream stream(bytes, 1000);
        EXPECT_EQ(StreamUtils::ReadAllBytes(stream), bytes);
    }
}

TEST(StreamUtils, ReadBytesSkipsForwardInAStreamThatCannotSeek) {
    const Bytes bytes = Testing::Pattern(10'000, 1);
    TrickleStream stream(bytes, 700);
    Bytes buffer(300);
    // Skipping 5000 bytes at 700 a read takes at least eight reads, and the last must stop exactly
    // at the offset rather than at a multiple of 700.
    EXPECT_EQ(StreamUtils::ReadBytes(stream, buffer, 5000, 300, Engine::SeekOrigin::Current), 300U);
    EXPECT_EQ(buffer, Slice(bytes, 5000, 300));

    // A new stream is needed because the first has moved on and cannot go back. From 9900 only 100
    // bytes remain, and here the short count is returned without an error.
    TrickleStream shorter(bytes, 700);
    EXPECT_EQ(StreamUtils::ReadBytes(shorter, buffer, 9900, 300, Engine::SeekOrigin::Current), 100U);
}

} // namespace
} // namespace Tarn::Core::FileSystem
