#include "tools/pack/pack.h"

#include <fmt/core.h>

#include <exception>

/// tarn-pack CONTENT_DIR OUT.zip: makes the installation package of a content folder.
int main(int argc, char** argv) {
    if (argc != 3) {
        fmt::print(stderr, "usage: tarn-pack CONTENT_DIR OUT.zip\n");
        return 2;
    }
    try {
        Tarn::Pack::PackFolder(argv[1], argv[2]);
    } catch (const std::exception& error) {
        fmt::print(stderr, "tarn-pack: {}\n", error.what());
        return 1;
    }
    return 0;
}
