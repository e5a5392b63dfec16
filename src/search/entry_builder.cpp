#include "search/entry_builder.h"

#include <new>

#include "analysis/normal_form.h"
#include "collection/cells.h"

void ClearCellBits(c_SokobanLevel& level, uint8_t mask) {
  if (!level.cells) return;
  const uint8_t keep = static_cast<uint8_t>(~mask);
  for (int32_t row = 1; row < level.height - 1; ++row) {
    uint8_t* cell = level.cells.get() + row * level.width;
    for (int32_t column = 1; column < level.width - 1; ++column) cell[column] &= keep;
  }
}

namespace {

// Everything of the entry but its form, which stays in level.normCells.
void FillEntry(Analysis& a, const AnalysisMode& mode, LevelEntry* entry, c_SokobanLevel& level,
               int32_t stripMode) {
  entry->variant = (level.manPos & kVariantManBit) != 0;
  if (stripMode == 1) ClearCellBits(level, CellBox);
  if (stripMode == 2) ClearCellBits(level, CellBox | CellGoal);
  if (!level.normCells) entry->manMoved = BuildNormalForm(a, mode, level);
  entry->SetNormTransform(level.normTransform);
  entry->normWidth = level.normWidth;
  entry->normHeight = level.normHeight;
  entry->normManPos = level.normManPos;
  entry->firstLine = level.firstLine;
  entry->lastLine = level.lastLine;
  entry->freeBoxes = level.freeBoxes;
}

}  // namespace

LevelEntry* BuildEntry(Analysis& a, const AnalysisMode& mode, c_SokobanLevel& level,
                       int32_t stripMode) {
  LevelEntry* entry = new (std::nothrow) LevelEntry;
  if (entry == nullptr) return nullptr;
  FillEntry(a, mode, entry, level, stripMode);
  entry->SetNormForm(std::move(level.normCells), level.normSize);
  level.normSize = 0;
  return entry;
}

LevelEntry* BuildEntryIn(Analysis& a, const AnalysisMode& mode, c_SokobanLevel& level,
                         int32_t stripMode, EntryArena& arena) {
  LevelEntry* entry = arena.NewEntry();
  if (entry == nullptr) return nullptr;
  FillEntry(a, mode, entry, level, stripMode);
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
