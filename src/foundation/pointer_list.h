// A growable list of pointers to T in one block that grows by realloc: a
// large block grows in place (the system moves pages, not bytes), so a long
// list never stands twice in memory while it grows. It does not own what
// it points to. Not thread-safe: one owner at a time.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/allocation.h"

template <typename T>
class PointerList {
 public:
  PointerList() = default;
  PointerList(const PointerList&) = delete;
  PointerList& operator=(const PointerList&) = delete;
  ~PointerList() { std::free(items_); }

  uint32_t size() const { return size_; }
  uint32_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  T* operator[](uint32_t i) const {
    assert(i < size_);
    return items_[i];
  }
  T* const* begin() const { return items_; }
  T* const* end() const { return items_ + size_; }

  // Room for n pointers at least; false (nothing changed) when it cannot be had.
  bool Reserve(uint32_t n) {
    if (n <= capacity_) return true;
    void* grown = ReallocateBlock(items_, sizeof(T*) * static_cast<size_t>(n));
    if (grown == nullptr) return false;
    items_ = static_cast<T**>(grown);
    capacity_ = n;
    return true;
  }
  // Appends p, growing by half when full; false when the list could not grow.
  bool PushBack(T* p) {
    if (size_ == capacity_) {
      const uint32_t step = capacity_ < 16 ? 16 : capacity_ / 2;
      if (capacity_ > UINT32_MAX - step || !Reserve(capacity_ + step)) return false;
    }
    items_[size_++] = p;
    return true;
  }
  void PopBack() {
    assert(size_ > 0);
    --size_;
  }
  // Empties the list and frees its block.
  void Release() {
    std::free(items_);
    items_ = nullptr;
    size_ = capacity_ = 0;
  }

 private:
  T** items_ = nullptr;
  uint32_t size_ = 0;
  uint32_t capacity_ = 0;
};
