#pragma once

#include <string>
#include <string_view>

namespace Engine::Java {

/// The MD5 digest of a whole file in lower-case hexadecimal. Throws `IoError` when it cannot be read. Any thread.
std::string FileMd5(const std::string& path);

/// Whether two hexadecimal digests are equal, whatever the case of their letters.
bool SameDigest(std::string_view left, std::string_view right);

} // namespace Engine::Java
