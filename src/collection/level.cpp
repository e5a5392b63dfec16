/*
 * Creates, recycles and destroys the level records a collection owns. NewLevel and DeleteLevel go
 * through a pool when given one, else through the heap, and Collection deletes with whatever its
 * pool pointer holds at that moment. A pool hands out kept blocks first, then cuts a slab or
 * allocates a single block; Delete links the dead record's block in for the next New.
 */
#include "collection/level.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define SOKOTWIN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOKOTWIN_ASAN 1
#endif
#endif
#ifdef SOKOTWIN_ASAN
#include <sanitizer/asan_interface.h>
#endif

Collection::~Collection() {
  for (uint32_t i = levels_.size(); i-- > 0;) DeleteLevel(pool, levels_[i]);
}

bool Collection::Add(Level* level) {
  if (levels_.PushBack(level)) return true;
  DeleteLevel(pool, level);
  return false;
}

void Collection::RemoveLast() {
  DeleteLevel(pool, levels_[levels_.size() - 1]);
  levels_.PopBack();
}

bool Collection::TakeLevelsOf(Collection& other) {
  const uint32_t n = other.levels_.size();
  // The subtraction keeps the 32-bit sum from wrapping. Reserving everything up front lets the
  // pushes below go unchecked, and a refusal comes before either list has gained or lost a level.
  if (n > UINT32_MAX - levels_.size() || !levels_.Reserve(levels_.size() + n)) return false;
  for (Level* level : other.levels_) levels_.PushBack(level);
  other.levels_.Release();
  return true;
}

namespace {

// A kept block stays poisoned, so a use after delete is still caught.
void Poison(void* p, bool on, size_t size = sizeof(Level)) {
#ifdef SOKOTWIN_ASAN
  if (on) {
    __asan_poison_memory_region(p, size);
  } else {
    __asan_unpoison_memory_region(p, size);
  }
#else
  (void)p;
  (void)on;
  (void)size;
#endif
}

}  // namespace

LevelSlabs::~LevelSlabs() {
  for (void* slab : slabs_) {
    Poison(slab, false, sizeof(Level) * kLevels);
    ::operator delete(slab);
  }
}

void* LevelSlabs::NewSlab() {
  void* slab = ::operator new(sizeof(Level) * kLevels, std::nothrow);
  if (slab == nullptr) return nullptr;
  std::lock_guard<std::mutex> lock(mutex_);
  slabs_.push_back(slab);
  return slab;
}

LevelPool::~LevelPool() {
  if (slabs_ != nullptr) return;  // the blocks are the slabs'
  while (kept_ != nullptr) {
    void* p = kept_;
    Poison(p, false);
    kept_ = *static_cast<void**>(p);
    ::operator delete(p);
  }
}

Level* LevelPool::New() {
  void* p = nullptr;
  if (kept_ != nullptr) {
    p = kept_;
    Poison(p, false);
    kept_ = *static_cast<void**>(p);
    --count_;
  } else if (slabs_ != nullptr) {
    // Starts at 0, so the first cut fetches a slab; a failed fetch leaves it 0 and the next call
    // tries again.
    if (slabLeft_ == 0) {
      slab_ = static_cast<char*>(slabs_->NewSlab());
      if (!slab_) return nullptr;
      slabLeft_ = LevelSlabs::kLevels;
    }
    p = slab_;
    slab_ += sizeof(Level);
    --slabLeft_;
  } else {
    p = ::operator new(sizeof(Level), std::nothrow);
    if (!p) return nullptr;
  }
  return new (p) Level;
}

void LevelPool::Delete(Level* level) {
  if (!level) return;
  level->~Level();
  void* p = level;
  // A slab record cannot be freed alone, so the limit applies only to separately allocated blocks.
  if (slabs_ == nullptr && count_ == kKept) {
    ::operator delete(p);
    return;
  }
  *static_cast<void**>(p) = kept_;
  // Must follow the link write, which would itself be reported in poisoned memory; New unpoisons
  // before reading the link.
  Poison(p, true);
  kept_ = p;
  ++count_;
}

Level* NewLevel(LevelPool* pool) {
  return pool ? pool->New() : new (std::nothrow) Level;
}

void DeleteLevel(LevelPool* pool, Level* level) {
  if (pool) {
    pool->Delete(level);
  } else {
    delete level;
  }
}
