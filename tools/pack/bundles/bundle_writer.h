#pragma once

#include "engine/content/bundle_format.h"
#include "engine/content/bundle_manifest.h"

#include <string>
#include <vector>

/// Turns the files of a content folder into bundles. What a file becomes follows from its name:
///
///     name.scene.json   a scene: {"roots": [template, ...]}
///     name.atlas.json   a sprite atlas: {"image": "picture.png", "sprites": [{"name", "rect", "pivot"}, ...]}, the
///                       picture's path relative to the atlas file; that picture is not packed on its own as well
///     name.json         a data asset when it names its "type", else a scene-object template
///     .png .jpg .jpeg .bmp .tga .gif   a texture
///     .wav              an audio clip
///     anything else     a text asset, byte for byte
///
/// A bundle asset is named after its file without that ending; an asset of the resources folder by its whole path
/// without it. A JSON text refers to another asset as "@path", with the asset's path in the content folder, without
/// its ending. Every function throws `Engine::Error`s: `ArgumentError` for a plan that cannot be, `FormatError` for
/// content that is malformed or refers to nothing, `IoError` for files.
namespace Tarn::Pack {

/// A bundle to write: its name, and the files and folders of the content folder that it holds.
struct BundlePlan {
    std::string name;
    std::vector<std::string> paths;
};

/// Writes each planned bundle to `outputFolder`/name and returns the bundles' dependency graph: a bundle depends on
/// every other bundle that its assets refer to, in the order of the first reference.
Engine::BundleManifest::Graph WriteBundles(const std::string& contentFolder, const std::vector<BundlePlan>& plans,
                                           const std::string& outputFolder);

/// The bundle file of a plan, without writing it. `others` are the plans whose assets its references may reach.
Engine::BundleContent ReadBundle(const std::string& contentFolder, const BundlePlan& plan,
                                 const std::vector<BundlePlan>& others);

/// Writes every file below `folder` into one bundle file, the built-in resources folder, named by paths.
void WriteResourcesFolder(const std::string& folder, const std::string& outputPath);

/// The manifest bundle: one bundle named `bundleName` that holds the graph as the asset "assetbundlemanifest".
void WriteManifestBundle(const Engine::BundleManifest::Graph& graph, const std::string& bundleName,
                         const std::string& outputPath);

/// The manifest's text form.
void WriteManifestText(const Engine::BundleManifest::Graph& graph, const std::string& outputPath);

/// Throws `ArgumentError` for a name that no bundle may have: empty, rooted, with a ".." segment, or with a ":" or a
/// line break, which the manifest's text form cannot hold.
void CheckBundleName(const std::string& name);

} // namespace Tarn::Pack
