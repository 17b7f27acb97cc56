// glibc malloc (a Windows backend decides for its own heap).
//
// glibc adapts its thresholds only after a large block was freed, and returns the free top of
// the heap as soon as it exceeds 128 KiB until then. The values below are the ones its own
// adaptation reaches at most (32 MiB mapping threshold, twice that for trimming); fixing them
// from the start keeps a 10,000-document list from page-faulting in ~30 MB afresh on each call.
#include <malloc.h>

#include "support/allocator.h"

namespace tb {

void tuneAllocator() {
  constexpr int kMmapThreshold = 32 << 20;
  mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
  mallopt(M_TRIM_THRESHOLD, 2 * kMmapThreshold);
}

}  // namespace tb
