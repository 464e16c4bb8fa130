/*
 * Finds a client's window by running xdotool and closes it with an X11 client message, so that
 * tests can end a real window as its user would. Both functions report failure through their
 * result, false or 0.
 */
#include "window_close.h"

#include <fmt/format.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <memory>

namespace Tarn::App {

bool AskWindowToClose(unsigned long window) {
    const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
    if (!display) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(display.get(), window, False, NoEventMask, &event) != 0;
    // XSendEvent only queues the event; the flush hands it to the server.
    XFlush(display.get());
    return sent;
}

unsigned long WaitForWindow(int pid, const std::string& title) {
    const std::string command =
        fmt::format("timeout 30 xdotool search --sync --all --onlyvisible --pid {} --name '^{}$'", pid, title);
    const std::unique_ptr<FILE, int (*)(FILE*)> found(popen(command.c_str(), "r"), pclose);
    unsigned long window = 0;
    // With several matches the first number wins; a timeout prints nothing, so the scan fails.
    if (!found || std::fscanf(found.get(), "%lu", &window) != 1) return 0;
    return window;
}

} // namespace Tarn::App
