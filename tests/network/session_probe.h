/*
 * Subscribes to a session's connects, disconnects and messages and turns them into plain strings
 * that tests can compare. Events and message bodies go into separate lists. The waiting methods
 * step frames, since the session reports from its frame updates, and give up when StepUntil does.
 */
#pragma once

#include "loopback_peer.h"
#include "network/lua/lua_byte_session.h"
#include "support/frames.h"

#include <gmock/gmock.h>

#include <exception>
#include <string>
#include <vector>

namespace Testing {

/// Writes down, in order, everything that a session reports to its listeners.
class SessionProbe {
public:
    using Session = Tarn::Framework::Network::Lua::LuaByteSession;

    // The listeners capture this, so the probe has to stay where it is while the session may call
    // them.
    explicit SessionProbe(Session& session) : session_(session) {
        session.ListenConnected([this](bool connected) { events.push_back(connected ? "connected" : "failed"); });
        session.ListenDisconnected([this](const std::exception_ptr& error) {
            // A null error stands for a disconnect that this side asked for.
            events.push_back(error ? "lost: " + MessageOf(error) : "disconnected");
        });
        session.LuaByteReceiver().Listen([this](int id, const Tarn::Framework::Network::Lua::ByteBuffer& body) {
            // Frames carry no id, so 0 is expected. Any other id becomes an event and breaks the
            // tests' exact comparisons.
            if (id != 0) events.push_back("id " + std::to_string(id));
            messages.emplace_back(body.Text());
        });
    }

    /// Connects to a literal address and steps frames that take no time until the result is in.
    bool Connect(std::string_view address, int port) {
        bool result = false;
        bool done = false;
        session_.Connect(address, port, [&](bool connected) {
            result = connected;
            done = true;
        });
        // Frames of 0 seconds keep the connect time-out, which counts frame time, from running
        // out.
        EXPECT_TRUE(StepUntil([&] { return done; }, 0));
        return result;
    }

    /// Steps until so many messages are in.
    [[nodiscard]] bool AwaitMessages(std::size_t count) {
        // Counts all messages since the probe was made, not just new ones: after two, waiting for
        // 3 waits for one more.
        return StepUntil([&] { return messages.size() >= count; }, 0);
    }

    [[nodiscard]] bool AwaitEvent(std::string_view prefix) {
        return StepUntil(
            [&] {
                // Searches old events as well, so call TakeEvents first when waiting for a repeat.
                for (const std::string& event : events) {
                    if (event.starts_with(prefix)) return true;
                }
                return false;
            },
            0);
    }

    std::vector<std::string> TakeEvents() { return std::exchange(events, {}); }

    static std::string MessageOf(const std::exception_ptr& error) {
        try {
            // Rethrowing is the way to reach the exception behind the pointer, which must not be
            // null.
            std::rethrow_exception(error);
        } catch (const std::exception& exception) {
            return exception.what();
        }
    }

    std::vector<std::string> events;
    std::vector<std::string> messages;

private:
    Session& session_;
};

} // namespace Testing
