/*
 * Forms paths and commands from macros that the build defines.
 */
#include "support/paths.h"

#include <algorithm>
#include <string_view>

namespace Testing {

std::string SourcePath(const std::string& path) {
    return TARN_SOURCE_DIR "/" + path;
}

std::string BuildPath(const std::string& path) {
    return TARN_BINARY_DIR "/" + path;
}

std::vector<std::string> ProgramCommand(const std::string& program) {
    std::vector<std::string> words;
    const std::string_view emulator = TARN_EMULATOR;
    for (std::size_t start = 0; start < emulator.size();) {
        // "emu|-L|/sys" gives three words. A missing '|' yields npos, cut to the size so that the
        // last word ends there; empty words are dropped.
        const std::size_t end = std::min(emulator.find('|', start), emulator.size());
        if (end > start) words.emplace_back(emulator.substr(start, end - start));
        start = end + 1;
    }
    words.push_back(program);
    return words;
}

std::string ProgramCommandLine(const std::string& program) {
    std::string line;
    for (const std::string& word : ProgramCommand(program)) {
        if (!line.empty()) line += ' ';
        // The quotes keep a word with spaces whole; the word itself must hold no single quote.
        line += '\'' + word + '\'';
    }
    return line;
}

} // namespace Testing
