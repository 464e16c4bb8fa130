/*
 * Hashes a file block by block with OpenSSL's digest functions and compares hexadecimal digests.
 */
#include "engine/java/md5.h"

#include "engine/base/errors.h"
#include "engine/base/file.h"

#include <openssl/evp.h>

#include <fmt/core.h>

#include <memory>
#include <vector>

namespace Engine::Java {

std::string FileMd5(const std::string& path) {
    const File file(path, File::Mode::Read);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1) throw Error("MD5 is not available.");
    // One reused block of 256 KiB keeps memory use the same for a file of any size.
    std::vector<std::uint8_t> block(std::size_t{256} * 1024);
    std::int64_t offset = 0;
    // A count of 0 ends the loop. A short read does no harm, as only `count` bytes are hashed and
    // the offset moves by as many.
    while (const std::size_t count = file.ReadAt(offset, block)) {
        EVP_DigestUpdate(context.get(), block.data(), count);
        offset += static_cast<std::int64_t>(count);
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), digest, &length);
    std::string text;
    // Two digits for each byte, with the leading zero kept: 10 becomes "0a".
    for (unsigned int i = 0; i < length; ++i) text += fmt::format("{:02x}", digest[i]);
    return text;
}

bool SameDigest(std::string_view left, std::string_view right) {
    if (left.size() != right.size()) return false;
    for (std::size_t i = 0; i < left.size(); ++i) {
        // Folds A to Z alone, independent of the locale, so "9F" equals "9f".
        const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (fold(left[i]) != fold(right[i])) return false;
    }
    return true;
}

} // namespace Engine::Java
