#pragma once
// Process-wide memory allocator settings.

namespace tb {

// Keeps memory freed by large transient results (lists of thousands of records, their JSON
// text) for reuse instead of handing it back to the system and faulting it in again on the
// next call. Call once at the start of main, before other threads exist.
void tuneAllocator();

}  // namespace tb
