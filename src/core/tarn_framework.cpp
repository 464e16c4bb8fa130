/*
 * Collects launchers in a static list and executes them in turn, once.
 */
#include "core/tarn_framework.h"

#include "core/tarn_exception.h"

namespace Tarn::Framework {
namespace {

constexpr const char* kAlreadyStarted = "TarnFramework already started.";

} // namespace

void TarnFramework::AddLauncher(std::unique_ptr<Core::ILauncher> launcher) {
    if (isStart_) throw TarnException(kAlreadyStarted);
    if (!launcher) throw Engine::ArgumentError("A launcher cannot be null.");
    listLauncher_.push_back(std::move(launcher));
}

void TarnFramework::Start() {
    if (isStart_) throw TarnException(kAlreadyStarted);
    // Set before the loop, so a launcher that tries to add another gets the exception instead of
    // growing the vector being walked.
    isStart_ = true;
    for (const std::unique_ptr<Core::ILauncher>& launcher : listLauncher_) launcher->Execute();
}

} // namespace Tarn::Framework
