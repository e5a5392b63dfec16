// Standard descriptors at start-up: none of 0, 1, 2 may be left closed, or
// the next file opened (a collection, the export) would take its number.
#pragma once

namespace platform {

// Opens /dev/null on each of descriptors 0 to 2 that is closed: read-only on
// 1 and 2, so a write to a closed standard output still fails (and is
// reported as such), write-only on 0. False when one could not be opened.
bool ReserveStandardDescriptors();

// True when descriptor fd (1: standard output, 2: standard error) is a terminal.
bool IsTerminal(int fd);

// True when descriptors a and b reach one file (one pipe, one device, one
// inode), as under 2>&1; also when either cannot be looked at.
bool SameFile(int a, int b);

}  // namespace platform
