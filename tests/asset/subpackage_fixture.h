#pragma once

#include "asset/asset_manager_setting.h"
#include "asset/download_service.h"
#include "asset_fixture.h"
#include "support/content_server.h"
#include "tools/pack/subpackage.h"

#include <map>
#include <string>
#include <vector>

namespace Testing {

/// The asset package of `AssetPackage` with some of its bundles moved into a sub-package: their chunks lie on a
/// content server on loopback under "/cdn/", the table in the package. Extra bundles that the package never had may
/// join the sub-package. `setting` is the bundle loader setting that points at the server.
class SubpackageWorld {
public:
    SubpackageWorld(std::vector<Tarn::Pack::SubpackageChunk> chunks,
                    std::vector<Tarn::Pack::SubpackageBundle> extraBundles = {});

    /// Packs, with the table that `BuildSubpackage` wrote, or with another one.
    void Pack();
    void Pack(const Tarn::Framework::Asset::SubpackageInfo& table);

    std::string ChunkPath(const std::string& chunk) const { return "cdn/" + chunk; }

    /// Whether every sub-package bundle lies at its outer path with its bytes.
    bool AllInPlace() const;
    bool InPlace(const std::string& bundle) const;

    ContentServer server;
    AssetPackage package;
    std::vector<Tarn::Pack::SubpackageBundle> bundles; ///< In sequence order.
    Tarn::Pack::Subpackage subpackage;
    Tarn::Framework::Asset::AssetBundleLoaderSetting setting;
    std::vector<Tarn::Pack::PackageFile> files; ///< Of the package, without the sub-package bundles.
};

/// What a run reported.
struct Progress {
    struct Call {
        double completed;
        double total;
        Tarn::Framework::Asset::SubpackageState state;
        Tarn::Framework::Asset::SubpackageError error;
    };

    Tarn::Framework::Asset::DownloadProgressCallback Callback();
    const Call& Last() const { return calls.back(); }
    bool Ended() const;

    std::vector<Call> calls;
};

/// Steps frames of 0.1 s until the run ends (completes or rests in `Abort`); false after a minute.
[[nodiscard]] bool RunToEnd(Tarn::Framework::Asset::DownloadService& service, Progress& progress);

inline constexpr float kStep = 0.1F;

/// Bytes that do not compress, the same for the same seed: bundles whose chunks stay as large as they are.
Engine::Bytes Noise(std::size_t size, std::uint32_t seed);

} // namespace Testing
