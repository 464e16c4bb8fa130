#pragma once

#include "engine/base/delegate.h"

namespace Engine {

/// Calls that wait for scaled time to pass, and lapse when their owner is destroyed. Main thread only.
namespace DelayedCalls {

void Add(Ref<Object> owner, Action action, float seconds);

/// The empty action stands for all of the owner's.
void Cancel(const Object& owner, const Action& action);
void CancelAll();

/// Makes the calls that are due. The frame loop calls it after the updates.
void Advance();

} // namespace DelayedCalls

} // namespace Engine
