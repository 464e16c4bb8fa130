#include "app/client.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    try {
        return Tarn::App::RunClient(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tarn-client: %s\n", error.what());
        return Tarn::App::kStartFailed;
    }
}
