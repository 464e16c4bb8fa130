/*
 * Takes some bundles out of an asset package, offers them as chunks on a local server and drives a
 * download service over the result. The constructor decides which bytes go where and fills the
 * server, but leaves the packing to the test, which calls one of the `Pack` overloads before it
 * starts a download. `Progress` then gathers the service's reports, `RunToEnd` steps frames until
 * the run has ended, and the `InPlace` checks compare the files on disk with the bytes kept in
 * `bundles`.
 */
#include "subpackage_fixture.h"

#include "asset/asset_bundle_utils.h"
#include "engine/base/file.h"
#include "support/frames.h"

#include <filesystem>

namespace Testing {

using Tarn::Framework::Asset::SubpackageState;

namespace {

// The URL is read while `package` is being constructed, so `server` has to be declared before
// `package` in the class.
std::string LoaderSetting(const ContentServer& server) {
    return fmt::format(R"("useSubPackage": true, "remoteURL": ["{}/cdn"])", server.Url());
}

} // namespace

SubpackageWorld::SubpackageWorld(std::vector<Tarn::Pack::SubpackageChunk> chunks,
                                 std::vector<Tarn::Pack::SubpackageBundle> extraBundles)
    : package(LoaderSetting(server)) {
    files = package.Files();
    std::map<std::string, Tarn::Pack::SubpackageBundle> extra;
    for (auto& bundle : extraBundles) extra.emplace(bundle.name, std::move(bundle));
    for (const Tarn::Pack::SubpackageChunk& chunk : chunks) {
        for (const std::string& name : chunk.bundles) {
            // An extra bundle wins over a package file of the same name, and that file then stays
            // in `files`.
            if (const auto found = extra.find(name); found != extra.end()) {
                bundles.push_back(found->second);
                continue;
            }
            // The bytes have to be taken before `RemoveFile` drops the entry that holds them.
            bundles.push_back({name, FileNamed(files, name).bytes});
            RemoveFile(files, name);
        }
    }
    subpackage = Tarn::Pack::BuildSubpackage(bundles, chunks);
    for (const Tarn::Pack::PackageFile& chunk : subpackage.chunks) {
        server.Put(ChunkPath(chunk.virtualPath), std::string(Engine::AsText(chunk.bytes)));
    }
    setting.remoteURL = Engine::List<std::string>{server.Url() + "/cdn"};
}

void SubpackageWorld::Pack() {
    // Works on a copy, so `files` stays without a table and a test can pack again with another
    // one.
    std::vector<Tarn::Pack::PackageFile> all = files;
    all.push_back(subpackage.table);
    package.Pack(std::move(all));
}

void SubpackageWorld::Pack(const Tarn::Framework::Asset::SubpackageInfo& table) {
    std::vector<Tarn::Pack::PackageFile> all = files;
    all.push_back({std::string(Tarn::Pack::kSubpackageTablePath), Tarn::Pack::WriteSubpackageTable(table)});
    package.Pack(std::move(all));
}

bool SubpackageWorld::InPlace(const std::string& name) const {
    for (const Tarn::Pack::SubpackageBundle& bundle : bundles) {
        if (bundle.name != name) continue;
        const std::string path = Tarn::Framework::Asset::AssetBundleUtils::GetAssetBundleOuterPackagePath(name);
        return std::filesystem::exists(path) && Engine::ReadFile(path) == bundle.bytes;
    }
    return false;
}

bool SubpackageWorld::AllInPlace() const {
    for (const Tarn::Pack::SubpackageBundle& bundle : bundles) {
        if (!InPlace(bundle.name)) return false;
    }
    return true;
}

Tarn::Framework::Asset::DownloadProgressCallback Progress::Callback() {
    return [this](double completed, double total, double, SubpackageState state,
                  Tarn::Framework::Asset::SubpackageError error) {
        calls.push_back({completed, total, state, error});
    };
}

bool Progress::Ended() const {
    return !calls.empty() && (Last().state == SubpackageState::Complete || Last().state == SubpackageState::Abort);
}

bool RunToEnd(Tarn::Framework::Asset::DownloadService& service, Progress& progress) {
    return StepUntil(
        [&] {
            // A final report is not enough: the service must also have come to rest.
            return progress.Ended() &&
                   (service.State() == SubpackageState::Idle || service.State() == SubpackageState::Abort);
        },
        kStep);
}

Engine::Bytes Noise(std::size_t size, std::uint32_t seed) {
    Engine::Bytes bytes(size);
    // xorshift32
    for (std::uint8_t& byte : bytes) {
        // A seed of 0 would stay 0 through these shifts and give nothing but zero bytes.
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        byte = static_cast<std::uint8_t>(seed);
    }
    return bytes;
}

} // namespace Testing
