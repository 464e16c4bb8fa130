#include "support/paths.h"

namespace Testing {

std::string SourcePath(const std::string& path) {
    return TARN_SOURCE_DIR "/" + path;
}

std::string BuildPath(const std::string& path) {
    return TARN_BINARY_DIR "/" + path;
}

} // namespace Testing
