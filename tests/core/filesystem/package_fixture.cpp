/*
 * Builds the packages and byte data that the file system tests run on. Packages come either from
 * the pack tool or, for layouts it would not write, from zip entries added by hand. The fixture
 * points the application's paths at its own temporary folder but does not initialize the readers,
 * so a test does that afterwards.
 */
#include "package_fixture.h"

#include "engine/base/file.h"
#include "engine/scene/application.h"

#include <gtest/gtest.h>
#include <zip.h>

namespace Testing {

void AddToZip(const std::string& path, const std::vector<RawEntry>& entries) {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE, &code);
    ASSERT_NE(archive, nullptr);
    for (const RawEntry& entry : entries) {
        // The last argument 0 leaves the buffer with the caller, and libzip reads it as late as
        // zip_close, so the entries must stay alive until then.
        zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        // With the overwrite flag, a name that the archive already has is replaced instead of
        // refused.
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_OVERWRITE);
        ASSERT_GE(index, 0) << zip_strerror(archive);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 entry.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

Engine::Bytes Bytes(std::string_view text) {
    const Engine::ByteView view = Engine::AsBytes(text);
    return {view.begin(), view.end()};
}

Engine::Bytes Pattern(std::size_t size, int seed) {
    Engine::Bytes bytes(size);
    std::uint32_t state = 2166136261U ^ static_cast<std::uint32_t>(seed);
    for (std::uint8_t& byte : bytes) {
        state = state * 16777619U + 1013904223U;
        // Takes the top byte because the low bits of such a generator repeat after short cycles.
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

PackageFixture::PackageFixture() {
    Engine::CreateFolders(DataPath());
    Engine::Application::Current().persistentDataPath = DataPath();
}

// Sets the path without creating a file there.
std::string PackageFixture::UseRawPackage(const std::string& name) {
    packagePath_ = folder_ / name;
    Engine::Application::Current().packagePath = packagePath_;
    return packagePath_;
}

void PackageFixture::Pack(std::vector<Tarn::Pack::PackageFile> files, const Tarn::Pack::PackOptions& options,
                          const std::string& name) {
    packagePath_ = folder_ / name;
    Tarn::Pack::WritePackage(std::move(files), packagePath_, options);
    Engine::Application::Current().packagePath = packagePath_;
}

} // namespace Testing
