#pragma once

#include "engine/script/module.h"

// The script API of the battle's gestures: pell.ruk.pimsel (the polled tap, double-tap and long-press latches) and
// pell.ruk.tools (the battle window's gesture component with its two callback types); and the module `Gestures` of
// the engine's gesture recognisers, through which scripts see the recognisers that those hand them. Bound once, on the
// main thread, before scripts run.

namespace Tarn::LuaBind {

/// Binds pell.ruk.pimsel and pell.ruk.tools under `ruk`, the module pell.ruk.
void BindBattleGestures(const Engine::Script::Module& ruk);

/// Binds the recogniser class and its state enum in `gestures`.
void BindGesturePackage(const Engine::Script::Module& gestures);

} // namespace Tarn::LuaBind
