#include <cstdlib>  // defines __GLIBC__ on the GNU C library

#include "platform/large_blocks.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void ReturnLargeBlocksToSystem() {
#if defined(__GLIBC__)
  // Setting the bound also stops the C library from moving it.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

void GrowHeapsInLargeSteps() {
#if defined(__GLIBC__)
  // The pad is what a heap grows by beyond a request, and what it keeps of
  // its free top before giving memory back. A thread's heap made with the
  // pad is writable at once; with the default 128 KiB, the read-ahead's
  // workers changed their heaps' protection about 2000 times on a 25 MB
  // corpus, and about 40 times with 4 MiB.
  mallopt(M_TOP_PAD, 4 << 20);
#endif
}

}  // namespace platform
