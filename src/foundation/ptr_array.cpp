/*
 * Grows the pointer storage and shifts slots within it. The fields change only once a reallocation
 * has succeeded, so a failed insert leaves items, capacity and count as they were.
 */
#include "foundation/ptr_array.h"

#include <cstdlib>
#include <cstring>

#include "foundation/allocation.h"

namespace {

// Storage of exactly n slots with the old contents; null on failure.
void** Reallocate(void** items, uint32_t n) {
  return static_cast<void**>(ReallocateBlock(items, size_t{n} * sizeof(void*)));
}

}  // namespace

bool PtrArray::Reserve(uint32_t n) {
  if (n <= capacity) return false;
  void** grown = Reallocate(items, n);
  if (!grown) return false;
  items = grown;
  capacity = n;
  return true;
}

bool PtrArray::InsertAt(uint32_t index, bool clear) {
  uint32_t c = count;
  if (c == UINT32_MAX) return false;
  if (index > c) index = c;
  if (c + 1 > capacity) {
    // Computed in 64 bits because the sum can pass UINT32_MAX. A full array of 110 grows to 110 +
    // 10 + 11 = 131.
    uint64_t grown = uint64_t{c} + 10 * uint64_t{capacity / 100} + 11;
    Reserve(grown > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(grown));
  }
  // The roomier request failed; a block with just one more slot may still be had.
  if (capacity < c + 1) {
    void** exact = Reallocate(items, c + 1);
    if (!exact) return false;
    items = exact;
    capacity = c + 1;
  }
  count = c + 1;
  if (index < c) std::memmove(items + index + 1, items + index, size_t{c - index} * sizeof(void*));
  if (clear) items[index] = nullptr;
  return true;
}

bool PtrArray::Append(void* p) {
  if (count < capacity) {  // the usual case: a free slot at the end
    items[count++] = p;
    return true;
  }
  if (!InsertAt(count, false)) return false;
  items[count - 1] = p;
  return true;
}

void PtrArray::ReleaseStorage() {
  std::free(items);
  items = nullptr;
  capacity = 0;
  count = 0;
}
