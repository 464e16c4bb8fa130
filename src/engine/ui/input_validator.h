#pragma once

#include "engine/base/delegate.h"

#include <string>

namespace Engine {

/// Decides what an input field takes when a character is typed: given the field's text, the place of the new
/// character and the character, it answers the character to insert, or 0 for none. Scripts may make one; the
/// interface here has no input field that asks it.
using InputValidator = Delegate<char(std::string text, int position, char added)>;

} // namespace Engine
