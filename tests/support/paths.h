#pragma once

#include <string>
#include <vector>

namespace Testing {

/// A path in the repository, such as "tests/fixtures/nrbf".
std::string SourcePath(const std::string& path);

/// A path in the build folder, such as "sample.zip".
std::string BuildPath(const std::string& path);

/// The words that run a program of the build: the emulator of a cross build (such as "qemu-arm -L SYSROOT") and then
/// `program`, or `program` alone.
std::vector<std::string> ProgramCommand(const std::string& program);

/// The same words as one line for the shell, each in single quotes.
std::string ProgramCommandLine(const std::string& program);

} // namespace Testing
