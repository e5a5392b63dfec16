// How the C library's allocator hands out large blocks and grows its heaps,
// set once by main.
#pragma once

namespace platform {

// Blocks of 1 MiB or more get their own mapping, given back to the system
// when freed. The C library otherwise raises that bound to the largest
// block freed so far, so the multi-megabyte buffers of a huge level, once
// freed, would stay resident as heap for the rest of the run.
void ReturnLargeBlocksToSystem();

// Heaps are made accessible, and given back, in steps of a few MiB, not
// page by page: each step is a change of the process's mappings, which
// every thread's page faults wait for. Untouched pages of a step cost no
// memory.
void GrowHeapsInLargeSteps();

}  // namespace platform
