#pragma once

#include "engine/base/errors.h"

#include <exception>
#include <string>

namespace Engine::Script {

/// A script error as native code sees it: the script's message, the script's stack at the point of failure, and the
/// native exception that a bound function turned into that error, if one did.
class ScriptError : public Error {
public:
    explicit ScriptError(std::string message, std::string traceback = {}, std::exception_ptr cause = nullptr);

    /// The error's text without the stack.
    const std::string& Message() const { return message_; }

    /// "stack traceback:" and one line per level, or empty.
    const std::string& Traceback() const { return traceback_; }

    const std::exception_ptr& Cause() const { return cause_; }

private:
    std::string message_;
    std::string traceback_;
    std::exception_ptr cause_;
};

} // namespace Engine::Script
