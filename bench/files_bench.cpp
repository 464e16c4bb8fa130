// Reading small files out of the installation package against reading the same bytes straight from the file.

#include "core/filesystem/inner_package.h"
#include "engine/base/errors.h"
#include "engine/base/file.h"
#include "engine/scene/application.h"
#include "tools/pack/pack.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace InnerPackage = Tarn::Core::FileSystem::InnerPackage;

constexpr int kFileCount = 50'000;
constexpr std::size_t kFileSize = 4096;
// 65536 picks, more than there are files, so some files come up more than once in a pass.
constexpr int kReadOrderLength = 1 << 16;

// The paths are kept side by side in records of this size, their length first, as a caller's table of names would be,
// so that taking one costs a reader what taking a file's place costs the other.
constexpr std::size_t kPathRecord = 32;

/// A package of many small files in a temporary folder, made once and removed at exit.
class SmallFilePackage {
public:
    // The order of the steps matters: the package must be written before Init, the places are
    // looked up through the initialised package, and the descriptor must be open before WarmUp
    // reads through it. mkdtemp replaces the X's inside folder_ itself, so every later path uses
    // the final name.
    SmallFilePackage() : folder_(std::filesystem::temp_directory_path() / "tarn-bench-XXXXXX") {
        if (!mkdtemp(folder_.data())) throw Engine::IoError("Cannot make a temporary folder", errno);
        Pack();
        Engine::Application::Current().packagePath = PackagePath();
        InnerPackage::Init();
        FindPlaces();
        ChooseReadOrder();
        descriptor_ = Engine::Descriptor(open(PackagePath().c_str(), O_RDONLY | O_CLOEXEC));
        WarmUp();
    }
    // The error code overload keeps a failed removal from throwing out of the destructor.
    ~SmallFilePackage() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // The first byte of a record is the length and the characters follow it. The view points into
    // pathRecords_, so it stays valid as long as the package does. Both this and Place go through
    // order_, so the same i names the same file for both readers.
    std::string_view Path(int i) const {
        const char* record = &pathRecords_[static_cast<std::size_t>(order_[Wrap(i)]) * kPathRecord];
        return {record + 1, static_cast<std::size_t>(record[0])};
    }
    std::int64_t Place(int i) const { return places_[static_cast<std::size_t>(order_[Wrap(i)])]; }
    int Descriptor() const { return descriptor_.Get(); }

private:
    // Lets a reader count upwards without end: i = 65537 takes pick 1 again.
    static std::size_t Wrap(int i) { return static_cast<std::size_t>(i) % kReadOrderLength; }
    std::string PackagePath() const { return folder_ + "/package.zip"; }

    // The fixed seed gives the same contents on every run, and random bytes leave a compressor
    // nothing to gain.
    void Pack() {
        std::mt19937 random(1);
        std::vector<Tarn::Pack::PackageFile> files;
        files.reserve(kFileCount);
        for (int i = 0; i < kFileCount; ++i) {
            paths_.push_back("Files/" + std::to_string(i / 1000) + "/file" + std::to_string(i) + ".bytes");
            Engine::Bytes bytes(kFileSize);
            for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
            files.push_back({paths_.back(), std::move(bytes)});
        }
        Tarn::Pack::WritePackage(std::move(files), PackagePath());
    }

    /// Where each file's bytes start in the package file, as a reader in place finds them.
    void FindPlaces() {
        // The location names an archive entry after a '!' and gives an offset inside that entry.
        // Adding the entry's own data offset turns it into an offset in the package file, which
        // pread can use directly. Without a '!', find returns npos, and npos + 1 is 0, so the
        // whole path is taken as the entry name.
        for (const std::string& path : paths_) {
            const InnerPackage::FileLocation location =
                InnerPackage::TryGetFileEntry(InnerPackage::GetABReadRealPath(path));
            const std::string entryName = location.filePath.substr(location.filePath.find('!') + 1);
            for (const Engine::ZipEntry& entry : InnerPackage::Archive().Entries()) {
                if (entry.name == entryName) places_.push_back(entry.dataOffset + location.offset);
            }
        }
        // places_ is parallel to paths_ by index, so one missing place would shift all those after
        // it.
        if (places_.size() != paths_.size()) throw Engine::Error("A packed file was not found.");
        // The longest path, such as "Files/49/file49999.bytes", has 24 characters, so it fits in
        // the 31 bytes after the length, and the length fits in a char of either sign.
        for (const std::string& path : paths_) {
            std::string record(kPathRecord, '\0');
            record[0] = static_cast<char>(path.size());
            path.copy(&record[1], kPathRecord - 1);
            pathRecords_ += record;
        }
    }

    // The seed is fixed, so each run reads in the same scattered order.
    void ChooseReadOrder() {
        std::mt19937 random(2);
        std::uniform_int_distribution<int> pick(0, kFileCount - 1);
        for (int i = 0; i < kReadOrderLength; ++i) order_.push_back(pick(random));
    }

    // Reads the package through once, 1 MiB at a time, so that its pages are likely to be in the
    // system's cache and the benchmarks time the reading code more than the disk. It stops when
    // pread returns 0 at the end, or an error.
    void WarmUp() const {
        Engine::Bytes bytes(1 << 20);
        for (std::int64_t at = 0; pread(descriptor_.Get(), bytes.data(), bytes.size(), at) > 0;) {
            at += static_cast<std::int64_t>(bytes.size());
        }
    }

    std::string folder_;
    std::vector<std::string> paths_;
    std::string pathRecords_;
    std::vector<std::int64_t> places_;
    std::vector<int> order_;
    Engine::Descriptor descriptor_;
};

// Built on the first call, so a run that selects neither reader never writes the package; both
// readers then share it.
const SmallFilePackage& Package() {
    static const SmallFilePackage package;
    return package;
}

void ReadPacked(benchmark::State& state) {
    const SmallFilePackage& package = Package();
    int i = 0;
    for (auto _ : state) {
        std::optional<Engine::Bytes> bytes = InnerPackage::ReadAllBytes(package.Path(i++));
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kFileSize));
}

void ReadByPread(benchmark::State& state) {
    const SmallFilePackage& package = Package();
    int i = 0;
    for (auto _ : state) {
        // A fresh buffer each time, because the packed reader also hands back its bytes in a new
        // object for each file.
        Engine::Bytes bytes(kFileSize);
        const ssize_t count = pread(package.Descriptor(), bytes.data(), bytes.size(), package.Place(i++));
        benchmark::DoNotOptimize(count);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kFileSize));
}

BENCHMARK(ReadPacked)->Name("files/read/packed");
BENCHMARK(ReadByPread)->Name("files/read/pread");

} // namespace
