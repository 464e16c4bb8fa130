#include "app/client.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    // What scripts print reaches a file or a pipe line by line, as it reaches a terminal.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    try {
        return Tarn::App::RunClient(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tarn-client: %s\n", error.what());
        return Tarn::App::kStartFailed;
    }
}
