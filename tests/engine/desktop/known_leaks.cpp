// The system's message bus library, which the window system starts under a display, keeps a buffer that it never
// frees. Leak checking in sanitizer builds skips it; nothing of ours is hidden by this.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

// The graphics driver is loaded at run time, and the leak checker's record of such a library's thread-local blocks can
// come out with a bogus range, on which it crashes at exit. Not following those blocks only makes it stricter.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
