// Level and collection records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "collection/title_store.h"
#include "foundation/counted_string.h"
#include "foundation/ptr_array.h"

// Where a level's drawing came from: plain rows (its file lines are the
// drawing), run-length encoded lines, or the L elements of an SLC file.
enum class LevelSource : uint8_t { kPlain, kRle, kSlc };

// Polymorphic base of the level records held by a collection.
class c_SokobaseLevel {
 public:
  virtual int32_t Hook(int32_t value);  // returns 0; nobody calls it
  virtual ~c_SokobaseLevel() = default;
  // This record as a c_SokobanLevel (what dynamic_cast gives, for less), or null.
  virtual class c_SokobanLevel* AsSokobanLevel();
};

// One level. `cells` is width x height bytes, row-major, with a border ring
// of 0xFF; the man is the index `manPos` (-1: none; bit 31 marks the
// man-moved variant turn), never a cell code.
class c_SokobanLevel : public c_SokobaseLevel {
 public:
  int32_t Hook(int32_t value) override;
  c_SokobanLevel* AsSokobanLevel() override { return this; }

  // Level records are recycled: a file's levels die together and the next
  // file's take their memory (a bounded list, on the one thread that reads).
  static void* operator new(size_t size);
  static void* operator new(size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* p, size_t size) noexcept;

  int32_t firstLine = 0;
  int32_t lastLine = 0;
  int32_t number = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t manPos = 0;
  int32_t boxes = 0;
  int32_t goals = 0;
  int32_t freeBoxes = 0;
  bool mouse = true;
  bool invalid = false;
  bool notClosed = false;
  LevelSource source = LevelSource::kPlain;
  std::unique_ptr<uint8_t[]> cells;
  CountedString author;
  CountedString title;  // Title: line or SLC Id
  // The text line above the drawing, kept by the collection's TitleStore;
  // null when there is none or when a Title: line gave title.
  const char* textTitle = nullptr;
  // For RLE and SLC levels (their lines are no drawing): the grid as plain
  // rows, each ended by '\n', as read (see KeepDrawing); empty otherwise.
  CountedString drawing;
  // The level's title: title when set, else textTitle; null when none.
  const char* Title() const { return title.IsNull() ? textTitle : title.Text(); }
  int32_t normWidth = 0;
  int32_t normHeight = 0;
  int32_t normManPos = 0;
  uint32_t normTransform = 0;
  int32_t normOffsetX = 0;
  int32_t normOffsetY = 0;
  std::unique_ptr<uint8_t[]> normCells;  // encoded normal form
  int32_t normSize = 0;
};

// Clears mask in every interior cell of the level (its border ring keeps its code).
void ClearCellBits(c_SokobanLevel& level, uint8_t mask);

// One collection file; owns its levels (deleted last to first).
class c_SokobanCollection {
 public:
  c_SokobanCollection() = default;
  c_SokobanCollection(const c_SokobanCollection&) = delete;
  c_SokobanCollection& operator=(const c_SokobanCollection&) = delete;
  virtual ~c_SokobanCollection();

  // The level at i, or null when that item is not a c_SokobanLevel.
  c_SokobanLevel* LevelAt(uint32_t i) const;
  uint32_t LevelCount() const { return levels.count; }

  bool mouse = true;
  CountedString author;
  CountedString title;
  CountedString path;
  PtrArray levels;    // c_SokobaseLevel*, owned
  TitleStore titles;  // the levels' textTitle texts
  bool binary = false;
};
