// One registered level: its encoded normal form and report data.
#pragma once

#include <cstdint>
#include <memory>

#include "collection/level.h"
#include "foundation/counted_string.h"

// Eight-byte members first and the small fields last keep the record at 88 bytes.
struct LevelEntry {
  static constexpr int32_t kInlineFormBytes = 16;  // forms this short live in the entry

  LevelEntry* next = nullptr;  // next member of its duplicate group
  // Next entry of the same form in its registry (filing order), or the next
  // entry the registry could not file; null at the end.
  LevelEntry* nextEqual = nullptr;
  CountedString collectionName;  // null for second-pass entries

 private:
  union Cells {
    uint8_t* heap;                    // owned, when normSize > kInlineFormBytes
    uint8_t bytes[kInlineFormBytes];  // otherwise
  } normCells_ = {nullptr};

 public:
  int32_t normWidth = 0;
  int32_t normHeight = 0;
  int32_t normManPos = 0;  // -1 for a variant entry
  int32_t firstLine = 0;
  int32_t lastLine = 0;
  int32_t freeBoxes = 0;
  int32_t number = 0;
  int32_t groupNumber = 0;
  int32_t mainIndex = 0;
  int32_t groupSlot = 0;
  int32_t normSize = 0;  // bytes of the form; changed only by SetNormForm

  LevelEntry() = default;
  LevelEntry(const LevelEntry&) = delete;
  LevelEntry& operator=(const LevelEntry&) = delete;
  ~LevelEntry() { SetNormForm(nullptr, 0); }

  // The encoded normal form, normSize bytes.
  const uint8_t* NormBytes() const {
    return normSize > kInlineFormBytes ? normCells_.heap : normCells_.bytes;
  }
  // Takes over the size bytes of block as the form: a short form is copied
  // into the entry (block is freed), a longer one keeps block.
  void SetNormForm(std::unique_ptr<uint8_t[]> block, int32_t size);

  char mark = 0;  // '=', '~', '#' or 0
  bool manMoved = false;
  bool variant = false;  // built in the variant (-m) turn
};

// Builds the entry of a level's turn: -b/-t strip, normal form, moved out
// of the level. Owned by the caller until registered; null when memory runs
// out (the level is then untouched).
LevelEntry* BuildEntry(c_SokobanLevel& level);

// Clears mask in every interior cell of the level.
void ClearCellBits(c_SokobanLevel& level, uint8_t mask);
