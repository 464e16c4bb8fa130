#pragma once

#include "engine/script/module.h"

namespace Engine::Script {

/// Puts the binding layer's logger into a module: `Logger.Log(text)`, `Logger.LogWarning(text)` and
/// `Logger.LogError(text)` write to the engine log at info, warning and error level.
void BindLogger(const Module& module);

/// Puts the binding layer's profiler into a module: `Profiler.BeginSample(name)` and `Profiler.EndSample()` time a
/// piece of script in real time, nested as they are called; `Profiler.Report()` logs each sample's count and total
/// time, and starts over. An `EndSample` without a `BeginSample` is an error.
void BindProfiler(const Module& module);

} // namespace Engine::Script
