#pragma once

#include "engine/base/json.h"
#include "engine/base/object.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

/// The dependency graph of a build's bundles: for each bundle, the bundles whose assets its assets refer to and which
/// must therefore be loaded first. It is the asset "assetbundlemanifest" of the build's manifest bundle, and it also
/// has a text form, which `ToText` writes and `Parse` reads. Main thread only.
class BundleManifest final : public Object {
public:
    static constexpr std::string_view kAssetName = "assetbundlemanifest";

    using Graph = std::vector<std::pair<std::string, std::vector<std::string>>>;

    BundleManifest() = default;

    /// Bundles in the order given; a name given twice keeps its later dependencies.
    explicit BundleManifest(Graph bundles);

    /// Reads the text form; throws `FormatError` when it is malformed.
    static Ref<BundleManifest> Parse(std::string_view text, std::string_view source);

    std::vector<std::string> BundleNames() const;

    /// Empty for a bundle that the manifest does not list.
    std::vector<std::string> DirectDependencies(std::string_view bundle) const;

    const Graph& Bundles() const { return bundles_; }

    /// The text form: a block "Info_N" for each bundle, with its name and a "Dependency_N" line for each dependency.
    std::string ToText() const;

    /// The form kept inside a bundle.
    std::string ToJson() const;
    static Ref<BundleManifest> FromJson(const Json& json);

private:
    const std::vector<std::string>* Find(std::string_view bundle) const;

    Graph bundles_;
};

} // namespace Engine
