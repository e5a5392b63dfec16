// The signal of a write beyond the file size limit.
#pragma once

namespace platform {

// Ignores the signal a write beyond the file size limit (ulimit -f) raises,
// so that the write fails with EFBIG and is reported like any failed write.
void IgnoreFileSizeSignal();

}  // namespace platform
