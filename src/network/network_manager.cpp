/*
 * Hooks the sessions into the frame update, the quit list and the shutdown of the process. The
 * hooks are installed once, by the first session to register, and then work through one shared
 * list of plain pointers, which sessions enter and leave in their constructor and destructor.
 */
#include "network/network_manager.h"

#include "core/tarn_core.h"
#include "engine/scene/application.h"
#include "network/session.h"

#include <algorithm>

namespace Tarn::Framework::Network {
namespace {

struct Registry {
    std::vector<Session*> sessions;
    std::vector<std::shared_ptr<Session>> kept;
    bool started = false;
};

/// Never destroyed: a session that its owner keeps past the end of `main` still leaves the registry.
Registry& TheRegistry() {
    static auto* registry = new Registry();
    return *registry;
}

} // namespace

void NetworkManager::RegisterSession(Session& session) {
    Registry& registry = TheRegistry();
    if (!registry.started) {
        registry.started = true;
        const Engine::Ref<Core::TarnCore> core = Core::TarnCore::Instance();
        core->RegisterUpdate(&NetworkManager::UpdateSessions);
        core->RegisterOnApplicationQuit(&NetworkManager::OnApplicationQuit);
        // Before the pool's threads are joined, every session ends its attempt, so no thread waits on a peer.
        Engine::Application::AtShutdown(&NetworkManager::Stop);
    }
    registry.sessions.push_back(&session);
}

void NetworkManager::UnregisterSession(Session& session) {
    std::vector<Session*>& sessions = TheRegistry().sessions;
    sessions.erase(std::remove(sessions.begin(), sessions.end(), &session), sessions.end());
}

void NetworkManager::Keep(std::shared_ptr<Session> session) {
    TheRegistry().kept.push_back(std::move(session));
}

const std::vector<Session*>& NetworkManager::Sessions() {
    return TheRegistry().sessions;
}

void NetworkManager::UpdateSessions() {
    const std::vector<Session*>& sessions = TheRegistry().sessions;
    // Indexed, with the size read anew each time, because a listener may create a session here and
    // the growing list would invalidate iterators.
    for (std::size_t i = 0; i < sessions.size(); ++i) sessions[i]->Update();
}

void NetworkManager::OnApplicationQuit() {
    const std::vector<Session*>& sessions = TheRegistry().sessions;
    for (std::size_t i = 0; i < sessions.size(); ++i) sessions[i]->OnApplicationQuit();
}

void NetworkManager::Stop() {
    Registry& registry = TheRegistry();
    // Every session is abandoned before any is released: dropping a kept session can run its
    // destructor, which erases it from the list being walked. Abandoning calls no listener.
    for (Session* session : registry.sessions) session->Abandon();
    registry.kept.clear();
}

} // namespace Tarn::Framework::Network
