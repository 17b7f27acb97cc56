#include "products/jpeg_error_trap.h"

#include <jerror.h>

namespace tb::jpeg {

namespace {

ErrorTrap& trapOf(j_common_ptr info) { return *reinterpret_cast<ErrorTrap*>(info->err); }

[[noreturn]] void onError(j_common_ptr info) {
  ErrorTrap& trap = trapOf(info);
  (*info->err->format_message)(info, trap.message);
  std::longjmp(trap.jump, 1);
}

void ignoreMessage(j_common_ptr, int) {}

// Huffman decoding reads ahead, so a single-scan file that lacks only its end marker reaches
// the end of the file with every pixel in hand, and data really cut short shows as a hit
// marker. A missing scan of a file of several scans leaves no other trace, and arithmetic
// decoding pads missing data silently: there the end of the file is itself damage.
bool endOfFileIsDamage(j_common_ptr common) {
  if (!common->is_decompressor) return true;
  auto* info = reinterpret_cast<j_decompress_ptr>(common);
  return info->arith_code || info->progressive_mode || info->comps_in_scan != info->num_components;
}

void failOnDamage(j_common_ptr info, int level) {
  if (level >= 0) return;  // trace messages
  switch (info->err->msg_code) {
    case JWRN_JPEG_EOF:
      if (endOfFileIsDamage(info)) onError(info);
      return;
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
