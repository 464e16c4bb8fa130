/*
 * Checks the zip reader against archives that libzip writes afresh for each test. The fixture
 * makes one archive with a folder, a stored text, a deflated text and an empty file, and the tests
 * read it whole, in place and as streams. Later tests overwrite the same file with damaged bytes
 * and expect the reader's own error types. Several tests pick entries by index, so they depend on
 * the order in which SetUp lists them.
 */
#include "engine/base/zip_archive.h"
#include "engine/base/errors.h"
#include "engine/base/file.h"

#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <zip.h>

#include <map>

namespace Engine {
namespace {

// One entry to write. `stored` chooses between plain and deflated bytes and is not looked at for
// folders.
struct Member {
    std::string name;
    std::string content;
    bool stored;
};

/// Writes a real zip archive with libzip; a name ending in "/" becomes a folder entry.
void WriteZip(const std::string& path, const std::vector<Member>& members) {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    // The ASSERT macros return from the function they stand in, so this helper has to return void.
    // A fatal failure here during SetUp also keeps the test body from running.
    ASSERT_NE(archive, nullptr);
    for (const Member& member : members) {
        if (member.name.ends_with('/')) {
            ASSERT_GE(zip_dir_add(archive, member.name.c_str(), 0), 0);
            continue;
        }
        // The last argument 0 leaves the buffer with the caller. libzip reads it only in
        // zip_close, so `members` must stay alive and unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, member.content.data(), member.content.size(), 0);
        const zip_int64_t index = zip_file_add(archive, member.name.c_str(), source, 0);
        ASSERT_GE(index, 0);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 member.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

std::string Repeated(std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

class ZipArchiveTest : public testing::Test {
protected:
    void SetUp() override {
        // Index 1 is the stored text and index 2 the deflated one; the tests below rely on these
        // positions.
        WriteZip(path_, {{"assets/", "", true},
                         {"assets/plain.txt", "stored bytes", true},
                         {"assets/packed.txt", Repeated("squeeze me ", 500), false},
                         {"assets/empty", "", true}});
    }

    Testing::TempFolder folder_;
    // Built from folder_, so it must be declared after it.
    std::string path_ = folder_ / "package.zip";
};

TEST_F(ZipArchiveTest, ListsEveryEntryWithItsSizeAndReadsStoredAndDeflatedOnes) {
    const ZipArchive archive(path_);
    std::map<std::string, ZipEntry> entries;
    for (const ZipEntry& entry : archive.Entries()) entries[entry.name] = entry;
    ASSERT_EQ(entries.size(), 4U);

    EXPECT_TRUE(entries["assets/"].IsDirectory());
    EXPECT_FALSE(entries["assets/plain.txt"].IsDirectory());
    EXPECT_TRUE(entries["assets/plain.txt"].isStored);
    EXPECT_FALSE(entries["assets/packed.txt"].isStored);
    // Deflated bytes cannot be read in place, so such an entry has -1 instead of an offset.
    EXPECT_EQ(entries["assets/packed.txt"].dataOffset, -1);
    // The size is the unpacked one: 11 characters times 500.
    EXPECT_EQ(entries["assets/packed.txt"].size, 5500);

    EXPECT_EQ(AsText(archive.Read(entries["assets/plain.txt"])), "stored bytes");
    EXPECT_EQ(AsText(archive.Read(entries["assets/packed.txt"])), Repeated("squeeze me ", 500));
    EXPECT_TRUE(archive.Read(entries["assets/empty"]).empty());
}

TEST_F(ZipArchiveTest, AStoredEntryCanBeReadInPlaceAtItsDataOffset) {
    const ZipArchive archive(path_);
    const ZipEntry& plain = archive.Entries()[1];
    ASSERT_EQ(plain.name, "assets/plain.txt");

    Bytes bytes(5);
    // Reads the zip file itself, past the archive class. "stored " takes 7 of the 12 bytes, so 5
    // remain from there, which is "bytes".
    ASSERT_EQ(File(path_, File::Mode::Read).ReadAt(plain.dataOffset + 7, bytes), 5U);
    EXPECT_EQ(AsText(bytes), "bytes");

    // The buffer is larger than what is left, so the read returns 5 and the resize cuts the buffer
    // to that. Offset 12 is the very end, where a read gives 0 rather than an error.
    Bytes tail(100);
    tail.resize(archive.ReadStoredAt(plain, 7, tail));
    EXPECT_EQ(AsText(tail), "bytes");
    EXPECT_EQ(archive.ReadStoredAt(plain, 12, tail), 0U);
}

TEST_F(ZipArchiveTest, AStoredStreamSeeksWhileADeflatedOneOnlyReadsOnwards) {
    const ZipArchive archive(path_);
    const std::unique_ptr<Stream> stored = archive.Open(archive.Entries()[1]);
    ASSERT_TRUE(stored->CanSeek());
    EXPECT_EQ(stored->Length(), 12);
    // Seek returns the new position: 12 - 5 = 7.
    EXPECT_EQ(stored->Seek(-5, SeekOrigin::End), 7);
    Bytes bytes(64);
    EXPECT_EQ(AsText({bytes.data(), ReadFully(*stored, bytes)}), "bytes");

    const std::unique_ptr<Stream> deflated = archive.Open(archive.Entries()[2]);
    EXPECT_FALSE(deflated->CanSeek());
    EXPECT_THROW(deflated->Length(), InvalidOperationError);
    EXPECT_THROW(deflated->Seek(1, SeekOrigin::Begin), InvalidOperationError);
    // Room for more than the 5500 unpacked bytes, so the count shows that the stream ends by
    // itself.
    Bytes all(6000);
    EXPECT_EQ(ReadFully(*deflated, all), 5500U);

    deflated->Close();
    EXPECT_THROW(deflated->Read(all), InvalidOperationError);
}

TEST_F(ZipArchiveTest, DamagedArchivesAreClearErrors) {
    const Bytes whole = ReadFile(path_);
    // A zip's directory and its end record stand at the end of the file, so losing even one last
    // byte damages the end record.
    const std::vector<std::pair<const char*, Bytes>> damages = {
        {"empty", {}},
        {"text", Bytes(AsBytes("no archive at all").begin(), AsBytes("no archive at all").end())},
        {"cut in half", Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2))},
        {"without its last byte", Bytes(whole.begin(), whole.end() - 1)},
    };
    for (const auto& [name, bytes] : damages) {
        SCOPED_TRACE(name);
        WriteFileAtomically(path_, bytes);
        EXPECT_THROW(ZipArchive{path_}, FormatError);
    }
    EXPECT_THROW(ZipArchive{folder_ / "missing.zip"}, IoError);
}

TEST_F(ZipArchiveTest, AnyDamagedByteOfTheDirectoryIsAnErrorOrHarmless) {
    const Bytes whole = ReadFile(path_);
    // Covers the whole file, entry data and local headers included. XOR with a value other than
    // zero changes the byte every time.
    for (std::size_t at = 0; at < whole.size(); ++at) {
        Bytes damaged = whole;
        damaged[at] ^= 0x5A;
        WriteFileAtomically(path_, damaged);
        // Passing means that nothing but FormatError or IoError comes out; what was read is not
        // compared.
        try {
            const ZipArchive archive(path_);
            for (const ZipEntry& entry : archive.Entries()) {
                // Caught for each entry, so that one entry with bad data does not keep the next
                // ones from being read. An IoError, or any error from ReadStoredAt below, ends the
                // round for this byte.
                try {
                    archive.Read(entry);
                } catch (const FormatError&) {
                }
                if (entry.isStored) {
                    Bytes bytes(64);
                    archive.ReadStoredAt(entry, 0, bytes);
                }
            }
        } catch (const FormatError&) {
        } catch (const IoError&) {
        }
    }
}

TEST_F(ZipArchiveTest, AnEntryWhoseBytesWereChangedFailsItsSum) {
    Bytes bytes = ReadFile(path_);
    const std::string_view text = AsText(bytes);
    // The text can be found as it is because this entry is stored. `text` is a view of `bytes`,
    // which is changed in place afterwards and not resized.
    const std::size_t at = text.find("stored bytes");
    ASSERT_NE(at, std::string_view::npos);
    bytes[at] = 'S';
    WriteFileAtomically(path_, bytes);
    // Opening still succeeds, since the directory is intact; the changed byte shows only when the
    // entry is read.
    const ZipArchive archive(path_);
    EXPECT_THROW(archive.Read(archive.Entries()[1]), FormatError);
}

} // namespace
} // namespace Engine
