#include "foundation/allocation.h"

#include <cstdlib>
#include <new>

namespace {

// Gives the new handler its turn; false when there is none to call.
bool CallNewHandler() {
  std::new_handler handler = std::get_new_handler();
  if (handler == nullptr) return false;
  handler();
  return true;
}

}  // namespace

void* AllocateBlock(size_t size) {
  for (;;) {
    void* block = std::malloc(size);
    if (block != nullptr || size == 0 || !CallNewHandler()) return block;
  }
}

void* ReallocateBlock(void* block, size_t size) {
  for (;;) {
    void* grown = std::realloc(block, size);
    if (grown != nullptr || size == 0 || !CallNewHandler()) return grown;
  }
}
