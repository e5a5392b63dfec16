/*
 * Keeps an entry's encoded form in its own 16 bytes or behind a pointer, with a bit of storage_
 * saying whether that block must be freed. Both setters begin with ReleaseForm, so replacing a
 * form frees an owned block.
 */
#include "search/level_entry.h"

#include <cstring>
#include <new>

void LevelEntry::ReleaseForm() {
  if (normSize > kInlineFormBytes && (storage_ & kFormOwned)) delete[] normCells_.heap;
  storage_ &= static_cast<uint8_t>(~kFormOwned);
  normCells_.heap = nullptr;
  normSize = 0;
}

void LevelEntry::SetNormForm(std::unique_ptr<uint8_t[]> block, int32_t size) {
  ReleaseForm();
  if (size <= 0 || !block) return;
  normSize = size;
  if (size > kInlineFormBytes) {
    normCells_.heap = block.release();
    storage_ |= kFormOwned;
  } else {
    std::memcpy(normCells_.bytes, block.get(), static_cast<size_t>(size));
  }
}

void LevelEntry::CopyNormForm(const uint8_t* bytes, int32_t size, uint8_t* room) {
  ReleaseForm();
  if (size <= 0 || !bytes || (size > kInlineFormBytes && !room)) return;
  normSize = size;
  uint8_t* to = normCells_.bytes;
  // kFormOwned stays clear here, so ReleaseForm drops the pointer without deleting room.
  if (size > kInlineFormBytes) to = normCells_.heap = room;
  std::memcpy(to, bytes, static_cast<size_t>(size));
}

static_assert(sizeof(void*) != 8 || sizeof(LevelEntry) <= 88, "an entry fits a 96-byte heap block");
