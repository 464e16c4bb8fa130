#pragma once

#include "engine/base/text.h"
#include "tools/pack/pack.h"

#include "support/temp_folder.h"

#include <string>
#include <vector>

namespace Testing {

/// One member of a zip archive written by hand, around the pack tool.
struct RawEntry {
    std::string name;
    Engine::Bytes bytes;
    bool stored = true;
};

/// Adds entries to an archive, or makes it.
void AddToZip(const std::string& path, const std::vector<RawEntry>& entries);

Engine::Bytes Bytes(std::string_view text);

/// Bytes that differ from file to file, so that a read from the wrong place shows.
Engine::Bytes Pattern(std::size_t size, int seed);

/// A real installation package in a folder of its own, and a persistent data folder beside it, both set as the
/// application's paths.
class PackageFixture {
public:
    PackageFixture();

    /// Writes the package with the pack tool and sets it as the application's.
    void Pack(std::vector<Tarn::Pack::PackageFile> files, const Tarn::Pack::PackOptions& options = {},
              const std::string& name = "package.zip");

    /// Sets a package that the test writes by hand as the application's, and returns its path.
    std::string UseRawPackage(const std::string& name = "package.zip");

    const std::string& PackagePath() const { return packagePath_; }
    std::string DataPath() const { return folder_ / "data"; }
    const TempFolder& Folder() const { return folder_; }

private:
    TempFolder folder_;
    std::string packagePath_;
};

} // namespace Testing
