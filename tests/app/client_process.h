#pragma once

#include "support/temp_folder.h"

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Tarn::App {

/// How a run of the real tarn-client ended, with what it wrote.
struct Outcome {
    int status = -1; ///< -1 when it did not exit by itself.
    std::string out;
    std::string err;
};

/// The real tarn-client of the build, running as a child process whose standard output and error go to files of a
/// folder. Its environment is the test's, with the changes given: a name set to a value, or to nothing to remove it;
/// the leak checker of a sanitized build leaves the system's libraries alone.
/// Waited for, or killed, when this goes.
class ClientProcess {
public:
    using Environment = std::map<std::string, std::optional<std::string>>;

    ClientProcess(const Testing::TempFolder& folder, const std::vector<std::string>& arguments,
                  const Environment& changes = {});
    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;
    ~ClientProcess();

    pid_t Pid() const { return child_; }

    /// Waits for the end.
    Outcome Wait();

private:
    const Testing::TempFolder& folder_;
    pid_t child_ = 0;
};

/// Runs tarn-client to its end.
inline Outcome RunBinary(const Testing::TempFolder& folder, const std::vector<std::string>& arguments,
                         const ClientProcess::Environment& changes = {}) {
    return ClientProcess(folder, arguments, changes).Wait();
}

} // namespace Tarn::App
