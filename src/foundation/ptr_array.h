// Growable array of object pointers; it does not own what it points to.
#pragma once

#include <cstdint>

// {items, capacity, count}; storage from realloc, released by ReleaseStorage
// (or the destructor). Growth: 11 slots plus 10 per full 100 of capacity.
struct PtrArray {
  void** items = nullptr;
  uint32_t capacity = 0;
  uint32_t count = 0;

  PtrArray() = default;
  PtrArray(const PtrArray&) = delete;
  PtrArray& operator=(const PtrArray&) = delete;
  ~PtrArray() { ReleaseStorage(); }

  // n <= capacity: false. Otherwise storage of exactly n slots; false on failure.
  bool Reserve(uint32_t n);
  // Opens one slot at index (clamped to count); null it when clear is set.
  // False only when no storage for count + 1 slots can be had.
  bool InsertAt(uint32_t index, bool clear);
  // Appends p at the end; false when the array could not grow.
  bool Append(void* p);
  // Frees the storage; the array becomes empty.
  void ReleaseStorage();

  void* operator[](uint32_t i) const { return items[i]; }
};
