#include "search/level_entry.h"

#include <cstring>
#include <new>

#include "analysis/drawn_counts.h"
#include "app/run_settings.h"
#include "collection/cells.h"
#include "search/entry_arena.h"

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
  if (size > kInlineFormBytes) to = normCells_.heap = room;
  std::memcpy(to, bytes, static_cast<size_t>(size));
}

static_assert(sizeof(void*) != 8 || sizeof(LevelEntry) <= 88, "an entry fits a 96-byte heap block");

namespace {

// Everything of the entry but its form, which stays in level.normCells.
void FillEntry(Analysis& a, const AnalysisMode& mode, LevelEntry* entry, c_SokobanLevel& level) {
  entry->variant = (level.manPos & kVariantManBit) != 0;
  const uint8_t strip = runSettings.stripMode == 1   ? CellBox
                        : runSettings.stripMode == 2 ? CellBox | CellGoal
                                                     : 0;
  if (!level.normCells) entry->manMoved = BuildFormWithDrawnCounts(a, mode, strip, level);
  entry->normWidth = level.normWidth;
  entry->normHeight = level.normHeight;
  entry->normManPos = level.normManPos;
  entry->firstLine = level.firstLine;
  entry->lastLine = level.lastLine;
  entry->freeBoxes = level.freeBoxes;
  if (!level.drawing.IsEmpty()) entry->MarkDrawn();
}

}  // namespace

LevelEntry* BuildEntry(Analysis& a, const AnalysisMode& mode, c_SokobanLevel& level) {
  LevelEntry* entry = new (std::nothrow) LevelEntry;
  if (entry == nullptr) return nullptr;
  FillEntry(a, mode, entry, level);
  entry->SetNormForm(std::move(level.normCells), level.normSize);
  level.normSize = 0;
  return entry;
}

LevelEntry* BuildEntryIn(Analysis& a, const AnalysisMode& mode, c_SokobanLevel& level,
                         EntryArena& arena) {
  LevelEntry* entry = arena.NewEntry();
  if (entry == nullptr) return nullptr;
  FillEntry(a, mode, entry, level);
  const int32_t size = level.normCells ? level.normSize : 0;
  uint8_t* room = size > LevelEntry::kInlineFormBytes ? arena.NewFormRoom(size) : nullptr;
  if (room != nullptr || size <= LevelEntry::kInlineFormBytes) {
    entry->CopyNormForm(level.normCells.get(), size, room);
    level.normCells.reset();
  } else {
    entry->SetNormForm(std::move(level.normCells), size);  // no room: the block stays
  }
  level.normSize = 0;
  return entry;
}
