/*
 * Turns libjpeg errors into a longjmp back to the decoding step, with the reason left as text in
 * the ErrorTrap. installErrorTrap has to come first, and each step needs a live setjmp on
 * trap.jump before it calls the library, because onError and failStep both jump there and do not
 * return.
 */
#include "jpeg_error_trap.h"

#include <cstring>

#include <jerror.h>

namespace tb::jpeg {

namespace {

// info->err points at the manager inside the trap, so this cast holds only while manager is
// ErrorTrap's first member.
ErrorTrap& trapOf(j_common_ptr info) { return *reinterpret_cast<ErrorTrap*>(info->err); }

[[noreturn]] void onError(j_common_ptr info) {
  ErrorTrap& trap = trapOf(info);
  (*info->err->format_message)(info, trap.message);
  std::longjmp(trap.jump, 1);
}

void ignoreMessage(j_common_ptr, int) {}

// Negative levels are warnings; the listed ones end decoding, while others let it go on.
void failOnDamage(j_common_ptr info, int level) {
  if (level >= 0) return;  // trace messages
  switch (info->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_MUST_RESYNC:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
      onError(info);
    default:
      return;
  }
}

void printNothing(j_common_ptr) {}

}  // namespace

jpeg_error_mgr* installErrorTrap(ErrorTrap& trap, bool damageIsFatal) {
  jpeg_std_error(&trap.manager);
  trap.manager.error_exit = onError;
  trap.manager.output_message = printNothing;
  trap.manager.emit_message = damageIsFatal ? failOnDamage : ignoreMessage;
  trap.message[0] = '\0';
  return &trap.manager;
}

void failStep(j_common_ptr info, const char* message) {
  ErrorTrap& trap = trapOf(info);
  std::snprintf(trap.message, sizeof trap.message, "%s", message);
  std::longjmp(trap.jump, 1);
}

}  // namespace tb::jpeg
