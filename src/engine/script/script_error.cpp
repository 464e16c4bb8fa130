/*
 * Joins message and traceback for the base class first, since the members then take both strings
 * by move.
 */
#include "engine/script/script_error.h"

namespace Engine::Script {

ScriptError::ScriptError(std::string message, std::string traceback, std::exception_ptr cause)
    : Error(traceback.empty() ? message : message + "\n" + traceback),
      message_(std::move(message)),
      traceback_(std::move(traceback)),
      cause_(std::move(cause)) {}

} // namespace Engine::Script
