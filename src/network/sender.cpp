/*
 * Wakes the session's send thread; if that throws, the session is disconnected before the
 * exception goes on.
 */
#include "network/sender.h"

#include "network/session.h"

namespace Tarn::Framework::Network {

void Sender<>::DoSend() {
    if (!session_ || !session_->IsConnected()) throw SessionDisconnectException();
    try {
        session_->Send();
    } catch (...) {
        session_->Disconnect();
        throw;
    }
}

} // namespace Tarn::Framework::Network
