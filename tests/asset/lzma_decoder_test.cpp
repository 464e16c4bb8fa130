/*
 * Feeds LZMA streams to the decoder through real files and compares what comes out with the packed
 * content. The fixture owns a temporary folder and one decoder. Good streams go through its
 * helper; damaged ones call the decoder directly, since there the exception is the result.
 */
#include "asset/lzma_decoder.h"

#include "engine/base/errors.h"
#include "engine/base/file.h"
#include "support/temp_folder.h"
#include "tools/pack/subpackage.h"

#include <gtest/gtest.h>

namespace Tarn::Framework::Asset {
namespace {

Engine::Bytes Content() {
    Engine::Bytes bytes(700000);
    // The pattern starts 0, 138, 25 and repeats every 251 bytes, so a lost or shifted byte shows
    // up in the comparison.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>((i * 7919) % 251);
    return bytes;
}

class LzmaDecoderTest : public testing::Test {
protected:
    Engine::Bytes Decode(const Engine::Bytes& stream) {
        Engine::WriteFileAtomically(folder / "in", stream);
        EXPECT_TRUE(decoder.Decode(folder / "in", folder / "out", nullptr));
        return Engine::ReadFile(folder / "out");
    }

    Testing::TempFolder folder;
    LzmaDecoder decoder;
};

TEST_F(LzmaDecoderTest, StopsAtTheSizeInTheHeaderOrAtTheEndMarker) {
    const Engine::Bytes content = Content();
    Engine::Bytes stream = Pack::CompressLzmaAlone(content);
    EXPECT_EQ(Decode(stream), content);

    // What follows the given size is never read.
    Engine::Bytes followed = stream;
    followed.insert(followed.end(), 100, 0xEE);
    EXPECT_EQ(Decode(followed), content);

    // Without a size, the end marker ends it.
    for (std::size_t i = 5; i < 13; ++i) stream[i] = 0xFF;
    // The eight bytes set above are the header's size field, after one properties byte and four of
    // dictionary size; all ones means the size is unknown.
    EXPECT_EQ(Decode(stream), content);
}

TEST_F(LzmaDecoderTest, AStreamThatEndsEarlyIsAFormatError) {
    Engine::Bytes stream = Pack::CompressLzmaAlone(Content());
    stream.resize(stream.size() / 2);
    Engine::WriteFileAtomically(folder / "in", stream);
    EXPECT_THROW(decoder.Decode(folder / "in", folder / "out", nullptr), Engine::FormatError);

    // Eight bytes cannot hold the 13-byte header, so the stream ends before there is any data to
    // decode.
    Engine::WriteFileAtomically(folder / "in", Engine::Bytes(8, 0));
    EXPECT_THROW(decoder.Decode(folder / "in", folder / "out", nullptr), Engine::FormatError);
}

// A header that asks for a window of gigabytes is damage: the decoder does not try to allocate it.
TEST_F(LzmaDecoderTest, AHeaderThatAsksForAHugeDictionaryIsAFormatError) {
    const Engine::Bytes stream{0x00, 0x00, 0x80, 0x00, 0xff, 0xff, 0x00, 0x0e, 0xff,
                               0xd8, 0x71, 0x64, 0x04, 0x7b, 0xaa, 0x5a, 0xff, 0x00};
    Engine::WriteFileAtomically(folder / "in", stream);
    EXPECT_THROW(decoder.Decode(folder / "in", folder / "out", nullptr), Engine::FormatError);
}

} // namespace
} // namespace Tarn::Framework::Asset
