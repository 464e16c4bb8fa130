#pragma once

namespace Tarn::App {

/// The exit status of a run that could not start.
inline constexpr int kStartFailed = 1;

/// Runs tarn-client on the main thread, from its command line to its end, and gives its exit status: 0 after the
/// frames asked for or a closed window, the code of the first `Engine::Application::Quit`, 1 when start-up fails
/// (no OpenGL for a window or a screenshot among the reasons) or the screenshot cannot be saved, and 2 for a bad
/// command line. The application is shut down, its quit event raised, before this returns.
int RunClient(int argc, const char* const* argv);

} // namespace Tarn::App
