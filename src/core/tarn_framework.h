#pragma once

#include "core/launcher.h"

#include <memory>
#include <vector>

namespace Tarn::Framework {

/// The one-shot start of the framework, on the main thread: it runs its launchers in the order in which they were
/// added, each after the previous one has returned. The client's wiring adds them before the start; the virtual file
/// system's preparation is the one launcher of the client.
class TarnFramework {
public:
    TarnFramework() = delete;

    /// Appends a launcher. Throws `TarnException` "TarnFramework already started." once the start has begun, as the
    /// launcher would never run.
    static void AddLauncher(std::unique_ptr<Core::ILauncher> launcher);

    /// Runs every launcher. It counts as started before the first launcher runs, so a start that a launcher ended
    /// with its exception (the later launchers do not run) cannot be repeated either: every later call throws
    /// `TarnException` "TarnFramework already started." and runs nothing.
    static void Start();

private:
    static inline bool isStart_ = false;
    static inline std::vector<std::unique_ptr<Core::ILauncher>> listLauncher_;
};

} // namespace Tarn::Framework
