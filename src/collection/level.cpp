/*
 * Creates, recycles and destroys level records and clears bits in their grids. NewLevel and
 * DeleteLevel choose between a pool and the heap, and the collection's destructor returns its
 * levels by the same choice, so its pool must not change while it holds levels. The pool keeps raw
 * blocks without a living object in them.
 */
#include "collection/level.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with this macro, Clang through __has_feature.
#define SOKOTWIN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOKOTWIN_ASAN 1
#endif
#endif
#ifdef SOKOTWIN_ASAN
#include <sanitizer/asan_interface.h>
#endif

int32_t c_SokobaseLevel::Hook(int32_t) {
  return 0;
}

c_SokobanLevel* c_SokobaseLevel::AsSokobanLevel() {
  return nullptr;
}

int32_t c_SokobanLevel::Hook(int32_t) {
  return 0;
}

c_SokobanCollection::~c_SokobanCollection() {
  // Testing before the decrement lets the unsigned index reach 0 and skips an empty array.
  for (uint32_t i = levels.count; i-- > 0;) {
    c_SokobaseLevel* item = static_cast<c_SokobaseLevel*>(levels.items[i]);
    c_SokobanLevel* level = item ? item->AsSokobanLevel() : nullptr;
    // Pool blocks have the size of a c_SokobanLevel, so other records go to the heap.
    if (level) {
      DeleteLevel(pool, level);
    } else {
      delete item;
    }
    levels.items[i] = nullptr;
  }
  levels.ReleaseStorage();
}

void ClearCellBits(c_SokobanLevel& level, uint8_t mask) {
  if (!level.cells) return;
  const uint8_t keep = static_cast<uint8_t>(~mask);
  // In a 6 x 5 grid this visits rows 1 to 3 and columns 1 to 4.
  for (int32_t row = 1; row < level.height - 1; ++row) {
    uint8_t* cell = level.cells.get() + row * level.width;
    for (int32_t column = 1; column < level.width - 1; ++column) cell[column] &= keep;
  }
}

c_SokobanLevel* c_SokobanCollection::LevelAt(uint32_t i) const {
  if (i >= levels.count) return nullptr;
  c_SokobaseLevel* item = static_cast<c_SokobaseLevel*>(levels.items[i]);
  return item ? item->AsSokobanLevel() : nullptr;
}

namespace {

// A kept block stays poisoned, so a use after delete is still caught.
void Poison(void* p, bool on) {
#ifdef SOKOTWIN_ASAN
  if (on) {
    __asan_poison_memory_region(p, sizeof(c_SokobanLevel));
  } else {
    __asan_unpoison_memory_region(p, sizeof(c_SokobanLevel));
  }
#else
  (void)p;
  (void)on;
#endif
}

}  // namespace

LevelPool::~LevelPool() {
  while (count_ > 0) {
    void* p = kept_[--count_];
    // The block must be unpoisoned before the allocator gets it back.
    Poison(p, false);
    ::operator delete(p);
  }
}

c_SokobanLevel* LevelPool::New() {
  void* p = nullptr;
  if (count_ > 0) {
    p = kept_[--count_];
    Poison(p, false);
  } else {
    p = ::operator new(sizeof(c_SokobanLevel), std::nothrow);
    if (!p) return nullptr;
  }
  // Construction resets every field, so nothing of the former level shows.
  return new (p) c_SokobanLevel;
}

void LevelPool::Delete(c_SokobanLevel* level) {
  if (!level) return;
  // Frees the strings and grids now; only the record's own block is kept.
  level->~c_SokobanLevel();
  void* p = level;
  if (count_ == kKept) {
    ::operator delete(p);
    return;
  }
  Poison(p, true);
  kept_[count_++] = p;
}

c_SokobanLevel* NewLevel(LevelPool* pool) {
  return pool ? pool->New() : new (std::nothrow) c_SokobanLevel;
}

void DeleteLevel(LevelPool* pool, c_SokobanLevel* level) {
  if (pool) {
    pool->Delete(level);
  } else {
    delete level;
  }
}
