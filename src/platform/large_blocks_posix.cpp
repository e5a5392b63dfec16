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

}  // namespace platform
