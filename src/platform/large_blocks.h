// How the C library's allocator hands out large blocks, set once by main.
#pragma once

namespace platform {

// Blocks of 1 MiB or more get their own mapping, given back to the system
// when freed. The C library otherwise raises that bound to the largest
// block freed so far, so the multi-megabyte buffers of a huge level, once
// freed, would stay resident as heap for the rest of the run.
void ReturnLargeBlocksToSystem();

}  // namespace platform
