#include "collection/level.h"

int32_t c_SokobaseLevel::Hook(int32_t) {
  return 0;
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

c_SokobanLevel* c_SokobanCollection::LevelAt(uint32_t i) const {
  if (i >= levels.count) return nullptr;
  return dynamic_cast<c_SokobanLevel*>(static_cast<c_SokobaseLevel*>(levels.items[i]));
}
