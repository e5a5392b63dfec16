// Memory for level records, recycled: a file's levels die together and the
// next file's take their memory. Owned by whoever runs the reading and
// handed to the collections it reads (through c_SokobanCollection::pool).
#pragma once

#include <cstdint>

#include "collection/level.h"

class LevelPool {
 public:
  LevelPool() = default;
  LevelPool(const LevelPool&) = delete;
  LevelPool& operator=(const LevelPool&) = delete;
  ~LevelPool();  // frees the kept blocks

  // A default level in a kept block or in fresh memory; null when out of memory.
  c_SokobanLevel* New();
  // Destroys level (null is fine) and keeps its block while fewer than kKept are kept.
  void Delete(c_SokobanLevel* level);

  uint32_t KeptCount() const { return count_; }

  static constexpr uint32_t kKept = 4096;

 private:
  void* kept_[kKept];  // newest on top; under AddressSanitizer each stays poisoned
  uint32_t count_ = 0;
};

// A new level from pool, or from the heap when pool is null; null when out of memory.
c_SokobanLevel* NewLevel(LevelPool* pool);
// Deletes a level made by NewLevel with the same pool.
void DeleteLevel(LevelPool* pool, c_SokobanLevel* level);
