#include "collection/level.h"

#include "collection/level_pool.h"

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
    c_SokobaseLevel* item = static_cast<c_SokobaseLevel*>(levels.items[i]);
    c_SokobanLevel* level = item ? item->AsSokobanLevel() : nullptr;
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
