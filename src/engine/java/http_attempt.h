#pragma once

#include "engine/base/file.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace Engine::Java {

/// One request of a transfer to one source, appending to its partial file. Runs on the transfer's thread.
struct HttpAttempt {
    std::string url;
    File* partial = nullptr;
    std::int64_t have = 0;         ///< Bytes that the partial file holds already.
    std::int64_t want = 0;         ///< Bytes still to be written after them.
    std::int64_t sourceOffset = 0; ///< Where in the source the first wanted byte lies.
    bool rangeOfSource = false;    ///< Whether the wanted bytes are a part of the source rather than all of it.
    int stallSeconds = 30;
    const std::atomic<bool>* abort = nullptr;
    const std::atomic<bool>* speedLimited = nullptr;
    std::atomic<std::int64_t>* received = nullptr;

    /// Hands the attempt a way to be woken from its wait; called with null when it ends. Another thread may wake it.
    std::function<void(void* multi)> publishWaker;
};

/// The attempt's outcome: 0 when every wanted byte is in the file, -1 when it was aborted, else one error bit of the
/// download helper (a server error or a broken connection is a network error; a missing file is 404 or 410). Only
/// http and https are spoken, also after a redirect, and certificates are verified.
std::int32_t RunHttpAttempt(const HttpAttempt& attempt);

/// Wakes an attempt from its wait. Any thread.
void WakeHttpAttempt(void* multi);

} // namespace Engine::Java
