#pragma once

#include <string>

namespace Tarn::App {

/// Asks the window of this number on the display in DISPLAY to close, as a window manager does when its user closes
/// it. False when the display cannot be reached.
bool AskWindowToClose(unsigned long window);

/// The number of the visible window of this process with this title, once there is one; 0 when none shows within half
/// a minute.
unsigned long WaitForWindow(int pid, const std::string& title);

} // namespace Tarn::App
