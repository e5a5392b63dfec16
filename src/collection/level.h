// Level and collection records.
//
// Thread safety: a Level is not changed after the reader made it, so any
// number of threads may read it while its collection lives (the read-ahead's
// workers analyse levels the search reads). A Collection itself (Add,
// ReleaseGrid, its destruction) and a LevelPool belong to one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "collection/read_diagnostic.h"
#include "collection/stored_solution.h"
#include "collection/title_store.h"
#include "foundation/counted_string.h"
#include "foundation/pointer_list.h"

// Where a level's drawing came from: plain rows (its file lines are the
// drawing), run-length encoded lines, or the L elements of an SLC file.
enum class LevelSource : uint8_t { kPlain, kRle, kSlc };

// One level as read, never changed afterwards (the analysis and the search
// take it as const Level&; only its collection frees the grid, ReleaseGrid,
// once its turns are over). `cells` is width x height bytes, row-major, with
// a border ring of 0xFF; the man is the index `manPos` (-1: none), never a
// cell code.
struct Level {
  int32_t firstLine = 0;
  int32_t lastLine = 0;
  int32_t number = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t manPos = 0;
  bool mouse = true;
  LevelSource source = LevelSource::kPlain;
  // Not 0: the drawing would make a grid of that many cells, more than the
  // cellLimit it was allowed; no grid was built (cells null, no man).
  uint64_t refusedCells = 0;
  uint64_t cellLimit = 0;
  std::unique_ptr<uint8_t[]> cells;
  CountedString author;
  CountedString title;  // Title: line or SLC Id
  // The text line above the drawing, kept by the collection's TitleStore;
  // null when there is none or when a Title: line gave title.
  const char* textTitle = nullptr;
  // For RLE and SLC levels (their lines are no drawing), and every level
  // when the reader keeps drawings: the exports write the grid as plain rows
  // (see level_drawing.h), not the file lines. Only a level with its grid.
  bool drawn = false;
  // The solutions and saved games stored after the level, when the reader
  // was asked for them (ReadFormats::solutions) and found any; else null.
  std::unique_ptr<StoredSolutions> solutions;
  // The level's title: title when set, else textTitle; null when none.
  const char* Title() const { return title.IsNull() ? textTitle : title.Text(); }
};

// Slabs of level records shared by several pools, freed all at once when
// the store ends (after every pool and collection that used it): a level
// may die in another pool than the one that made it, so no pool frees a
// slab. Thread safe.
class LevelSlabs {
 public:
  LevelSlabs() = default;
  LevelSlabs(const LevelSlabs&) = delete;
  LevelSlabs& operator=(const LevelSlabs&) = delete;
  ~LevelSlabs();

  // Room for kLevels records; null when out of memory.
  void* NewSlab();

  static constexpr uint32_t kLevels = 512;

 private:
  std::mutex mutex_;
  std::vector<void*> slabs_;
};

// Memory for level records, recycled: a file's levels die together and the
// next file's take their memory. Owned by whoever runs the reading and
// handed to the collections it reads (through Collection::pool). Without
// slabs each record is a block of its own, and at most kKept are kept;
// with slabs (which must outlive the pool) records are cut from them and
// every one is kept, so that ending the pool frees nothing.
class LevelPool {
 public:
  explicit LevelPool(LevelSlabs* slabs = nullptr) : slabs_(slabs) {}
  LevelPool(const LevelPool&) = delete;
  LevelPool& operator=(const LevelPool&) = delete;
  ~LevelPool();  // frees the kept blocks (none with slabs)

  // A default level in a kept block or in fresh memory; null when out of memory.
  Level* New();
  // Destroys level (null is fine) and keeps its block (without slabs while
  // fewer than kKept are kept).
  void Delete(Level* level);

  uint32_t KeptCount() const { return count_; }

  static constexpr uint32_t kKept = 4096;

 private:
  // Kept blocks form a list through their first bytes, newest first; under
  // AddressSanitizer each stays poisoned.
  void* kept_ = nullptr;
  uint32_t count_ = 0;
  LevelSlabs* slabs_;
  char* slab_ = nullptr;  // the rest of the slab records are cut from
  uint32_t slabLeft_ = 0;
};

// A new level from pool, or from the heap when pool is null; null when out of memory.
Level* NewLevel(LevelPool* pool);
// Deletes a level made by NewLevel with the same pool.
void DeleteLevel(LevelPool* pool, Level* level);

// One collection file; owns its levels (deleted last to first, into pool
// when one is set: the reader then takes the levels it builds from there).
class Collection {
 public:
  Collection() = default;
  Collection(const Collection&) = delete;
  Collection& operator=(const Collection&) = delete;
  ~Collection();

  // The level at i, or null past the end.
  const Level* LevelAt(uint32_t i) const { return i < levels_.size() ? levels_[i] : nullptr; }
  // The same for the reader, which may still change it until it hands the
  // collection on.
  Level* MutableLevelAt(uint32_t i) { return i < levels_.size() ? levels_[i] : nullptr; }
  uint32_t LevelCount() const { return levels_.size(); }
  // Room for n levels without growing; false when it cannot be had.
  bool Reserve(uint32_t n) { return levels_.Reserve(n); }
  // The owner's end of level i's grid once nobody reads it any more (its
  // turns are over): the cells are freed, everything else stays.
  void ReleaseGrid(uint32_t i) {
    if (i < levels_.size()) levels_[i]->cells.reset();
  }
  // Takes level (made by NewLevel with this collection's pool) as the last
  // one; false, the level deleted, when the list cannot grow.
  bool Add(Level* level);
  // Deletes the last level (there must be one).
  void RemoveLast();
  // Moves every level of other behind this collection's levels; false, both
  // unchanged, when the list cannot grow. Both must take their levels from
  // pools (any: a pool only recycles blocks of one size) or both from the heap.
  bool TakeLevelsOf(Collection& other);

  bool mouse = true;
  CountedString author;
  CountedString title;
  CountedString path;
  LevelPool* pool = nullptr;  // not owned; must outlive the collection
  TitleStore titles;          // the levels' textTitle texts
  bool binary = false;
  // An SLC file's malformed XML: its reason (empty when none) and line. The
  // levels before the fault are kept.
  std::string xmlFault;
  uint64_t xmlFaultLine = 0;
  std::string rootElement;  // an SLC file's root element, once the parser met it
  // The lines with control characters to report, in file order, then the
  // count of the others, if any (none unless ReadFormats::reports).
  std::vector<ReadDiagnostic> diagnostics;
  // A text file's size when read, and the positions the reading had reached
  // when the count of levels passed each multiple of kMarkedLevels: where
  // the levels up to an index lie in the file, for the progress line.
  int64_t size = 0;
  std::vector<int64_t> levelMarks;
  static constexpr uint32_t kMarkedLevels = 256;

 private:
  PointerList<Level> levels_;  // owned, in file order
};
