#include "collection/level.h"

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

namespace {

// Freed level records kept for reuse, newest on top: a plain array (valid
// even after the releaser below has run at exit). Under AddressSanitizer a
// kept record stays poisoned, so a use after delete is still caught.
constexpr uint32_t kKeptLevels = 4096;
void* keptLevels[kKeptLevels];
uint32_t keptCount = 0;
bool keeping = true;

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

// Frees the kept records at exit and keeps no more after that.
struct KeptLevelsReleaser {
  ~KeptLevelsReleaser() {
    keeping = false;
    while (keptCount > 0) {
      void* p = keptLevels[--keptCount];
      Poison(p, false);
      ::operator delete(p);
    }
  }
} keptLevelsReleaser;

// A kept record for a level of size bytes, or null.
void* TakeKeptLevel(size_t size) {
  if (size != sizeof(c_SokobanLevel) || keptCount == 0) return nullptr;
  void* p = keptLevels[--keptCount];
  Poison(p, false);
  return p;
}

}  // namespace

void* c_SokobanLevel::operator new(size_t size) {
  void* kept = TakeKeptLevel(size);
  return kept ? kept : ::operator new(size);
}

void* c_SokobanLevel::operator new(size_t size, const std::nothrow_t&) noexcept {
  void* kept = TakeKeptLevel(size);
  return kept ? kept : ::operator new(size, std::nothrow);
}

void c_SokobanLevel::operator delete(void* p, size_t size) noexcept {
  if (p == nullptr) return;
  if (!keeping || size != sizeof(c_SokobanLevel) || keptCount == kKeptLevels) {
    ::operator delete(p);
    return;
  }
  Poison(p, true);
  keptLevels[keptCount++] = p;
}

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
  for (uint32_t i = levels.count; i-- > 0;) {
    delete static_cast<c_SokobaseLevel*>(levels.items[i]);
    levels.items[i] = nullptr;
  }
  levels.ReleaseStorage();
}

void ClearCellBits(c_SokobanLevel& level, uint8_t mask) {
  if (!level.cells) return;
  const uint8_t keep = static_cast<uint8_t>(~mask);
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
