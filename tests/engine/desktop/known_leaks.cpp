// The system's message bus library, which the window system starts under a display, keeps a buffer that it never
// frees. Leak checking in sanitizer builds skips it; nothing of ours is hidden by this.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
