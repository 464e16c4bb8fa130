// The interpreter raises its errors with the fortified jump of the C library, which the thread sanitizer does not
// follow: every script error would then leave the native frames that it skipped on the sanitizer's own stack, until
// each allocation records tens of thousands of them. Under that sanitizer the fortified jump goes through the plain
// one, which it follows. Other builds keep the library's.
#if defined(__SANITIZE_THREAD__)

#include <csetjmp>

extern "C" [[noreturn]] void __longjmp_chk(std::jmp_buf environment, int value) {
    std::longjmp(environment, value);
}

namespace Engine::Script::Detail {

/// Referenced from the state, so that the linker always keeps this file.
extern const bool kFollowsScriptJumps = true;

} // namespace Engine::Script::Detail

#endif
