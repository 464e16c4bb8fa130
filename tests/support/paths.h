#pragma once

#include <string>

namespace Testing {

/// A path in the repository, such as "tests/fixtures/nrbf".
std::string SourcePath(const std::string& path);

/// A path in the build folder, such as "sample.zip".
std::string BuildPath(const std::string& path);

} // namespace Testing
