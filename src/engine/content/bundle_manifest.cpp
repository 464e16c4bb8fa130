/*
 * Keeps the bundle graph as a list in the order given, and converts it to and from a line-based
 * text and JSON. Parse and FromJson both gather a Graph and pass it to the constructor, which
 * merges repeated names, so both forms follow the same rule. Parse finds its way by line positions
 * within a block, so the layout that ToText writes must change together with it.
 */
#include "engine/content/bundle_manifest.h"

#include "engine/base/text.h"
#include "engine/base/type.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace Engine {
namespace {

constexpr std::string_view kInfo = "Info_";
constexpr std::string_view kDependency = "Dependency_";

/// The text between a line's first ":" and its next one, trimmed.
std::string ValueOf(std::string_view line, std::string_view source, std::size_t number) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
        throw FormatError("{}, line {}: a \":\" is missing in \"{}\".", source, number, Trim(line));
    }
    const std::string_view rest = line.substr(colon + 1);
    // Without a second ":" the find gives npos and the rest of the line is taken; "Name: a: b"
    // gives "a".
    return std::string(Trim(rest.substr(0, rest.find(':'))));
}

} // namespace

BundleManifest::BundleManifest(Graph bundles) {
    // A repeated name keeps its first place but takes the later list: a→x, b, a→y becomes a→y, b.
    for (auto& [name, dependencies] : bundles) {
        const auto known =
            std::find_if(bundles_.begin(), bundles_.end(), [&name = name](const auto& b) { return b.first == name; });
        if (known != bundles_.end()) {
            known->second = std::move(dependencies);
        } else {
            bundles_.emplace_back(std::move(name), std::move(dependencies));
        }
    }
}

Ref<BundleManifest> BundleManifest::Parse(std::string_view text, std::string_view source) {
    Graph graph;
    const std::vector<std::string_view> lines = Split(text, '\n');
    std::size_t i = 0;
    // False past the last line, which lets the loops below run off the end of a truncated text
    // without a check of their own.
    const auto startsWith = [&](std::size_t at, std::string_view prefix) {
        return at < lines.size() && Trim(lines[at]).starts_with(prefix);
    };
    while (i < lines.size()) {
        // Lines outside a block, such as the two headings that ToText writes first, are skipped
        // without complaint.
        if (!startsWith(i, kInfo)) {
            ++i;
            continue;
        }
        if (i + 1 >= lines.size()) throw FormatError("{}, line {}: a bundle without a name.", source, i + 1);
        std::string name = ValueOf(lines[i + 1], source, i + 2);
        // In ToText's output the first block starts at index 2, its name is at 3, the heading at 4
        // and the first dependency at 5, hence the step of three. With no dependencies the loop
        // ends at once, and `i` already stands on the next block.
        std::vector<std::string> dependencies;
        // The line after the name heads the dependencies, whatever it says.
        for (i += 3; startsWith(i, kDependency); ++i) dependencies.push_back(ValueOf(lines[i], source, i + 1));
        graph.emplace_back(std::move(name), std::move(dependencies));
    }
    return Make<BundleManifest>(std::move(graph));
}

std::vector<std::string> BundleManifest::BundleNames() const {
    std::vector<std::string> names;
    for (const auto& bundle : bundles_) names.push_back(bundle.first);
    return names;
}

std::vector<std::string> BundleManifest::DirectDependencies(std::string_view bundle) const {
    const std::vector<std::string>* dependencies = Find(bundle);
    return dependencies ? *dependencies : std::vector<std::string>();
}

std::string BundleManifest::ToText() const {
    std::string text = "BundleManifest:\n  Bundles:\n";
    for (std::size_t i = 0; i < bundles_.size(); ++i) {
        const auto& [name, dependencies] = bundles_[i];
        text += fmt::format("    {}{}:\n      Name: {}\n", kInfo, i, name);
        // These are plain strings, not formats, so the braces reach the text as they are and mark
        // an empty list.
        text += dependencies.empty() ? "      Dependencies: {}\n" : "      Dependencies:\n";
        for (std::size_t j = 0; j < dependencies.size(); ++j) {
            text += fmt::format("        {}{}: {}\n", kDependency, j, dependencies[j]);
        }
    }
    return text;
}

std::string BundleManifest::ToJson() const {
    // Started as an array so that a manifest without bundles gives "[]" and not "null". The
    // ordered type keeps "name" ahead of "dependencies".
    nlohmann::ordered_json json = nlohmann::ordered_json::array();
    for (const auto& [name, dependencies] : bundles_) json.push_back({{"name", name}, {"dependencies", dependencies}});
    return json.dump();
}

Ref<BundleManifest> BundleManifest::FromJson(const Json& json) {
    Graph graph;
    for (const Json& bundle : json.Elements()) {
        std::vector<std::string> dependencies;
        for (const Json& dependency : bundle["dependencies"].Elements()) dependencies.push_back(dependency.AsString());
        graph.emplace_back(bundle["name"].AsString(), std::move(dependencies));
    }
    return Make<BundleManifest>(std::move(graph));
}

// Null tells an unlisted bundle from one that is listed without dependencies. The pointer leads
// into `bundles_` and lasts no longer than the manifest.
const std::vector<std::string>* BundleManifest::Find(std::string_view bundle) const {
    const auto found = std::find_if(bundles_.begin(), bundles_.end(), [&](const auto& b) { return b.first == bundle; });
    return found == bundles_.end() ? nullptr : &found->second;
}

} // namespace Engine
