#pragma once

namespace Tarn::Core {

/// One step of the framework's start, run once on the main thread by `TarnFramework::Start`.
class ILauncher {
public:
    virtual ~ILauncher() = default;
    virtual void Execute() = 0;

protected:
    ILauncher() = default;
    ILauncher(const ILauncher&) = default;
    ILauncher& operator=(const ILauncher&) = default;
};

} // namespace Tarn::Core
