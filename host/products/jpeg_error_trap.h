#pragma once
// libjpeg reports a failure by calling back and never returning, and C++ exceptions must not
// cross its C frames: the trap turns the failure into a longjmp back to the step that called
// the library, with the library's text kept. A step calls setjmp(trap.jump) first and then
// holds only trivially destructible locals, so the jump skips no destructor.

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace tb::jpeg {

struct ErrorTrap {
  jpeg_error_mgr manager;  // first: libjpeg's `err` pointer is cast back to the trap
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Prepares `trap` and returns the manager for the `err` field (set before jpeg_create_*).
// Nothing is printed; warnings are ignored unless `damageIsFatal`, where those that mean
// pixels are missing or guessed (cut-short data, bad entropy codes) fail too.
jpeg_error_mgr* installErrorTrap(ErrorTrap& trap, bool damageIsFatal);

// Fails the running step with `message`.
[[noreturn]] void failStep(j_common_ptr info, const char* message);

}  // namespace tb::jpeg
