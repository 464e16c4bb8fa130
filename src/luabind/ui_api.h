#pragma once

#include "engine/script/module.h"

// The script API of the scene utilities and the interface framework: the global classes `TarnAnimator`,
// `OskalRoot`, `Utility` and `KelmoExtension`, and the module Tarn.Framework.UI. Bound once, on the main thread,
// before scripts run.

namespace Tarn::LuaBind {

/// The four global classes, in their order.
void BindGlobalUi(const Engine::Script::Module& globals);

/// The module Tarn.Framework.UI under `framework`, the module Tarn.Framework, with the framework's types that reach
/// scripts without a table of their own. Its callbacks take the signatures of the recycling list, which
/// `DelegateFactory::Init` makes known.
void BindFrameworkUi(const Engine::Script::Module& framework);

} // namespace Tarn::LuaBind
