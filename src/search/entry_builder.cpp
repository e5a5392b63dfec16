#include "search/entry_builder.h"

#include <new>

#include "analysis/drawn_counts.h"
#include "collection/cells.h"

namespace {

// Everything of the entry but its form, which stays in level.normCells.
void FillEntry(Analysis& a, const AnalysisMode& mode, LevelEntry* entry, Level& level,
               StripMode stripMode) {
  entry->variant = IsVariantTurn(level.manPos);
  const uint8_t strip = stripMode == StripMode::kBoxes           ? kCellBox
                        : stripMode == StripMode::kBoxesAndGoals ? kCellBox | kCellGoal
                                                                 : 0;
  if (!level.normCells) entry->manMoved = BuildFormWithDrawnCounts(a, mode, strip, level);
  entry->SetNormTransform(level.normTransform);
  entry->normWidth = level.normWidth;
  entry->normHeight = level.normHeight;
  entry->normManPos = level.normManPos;
  entry->firstLine = level.firstLine;
  entry->lastLine = level.lastLine;
  entry->freeBoxes = level.freeBoxes;
  if (!level.drawing.IsEmpty()) entry->MarkDrawn();
}

}  // namespace

LevelEntry* BuildEntry(Analysis& a, const AnalysisMode& mode, Level& level, StripMode stripMode) {
  LevelEntry* entry = new (std::nothrow) LevelEntry;
  if (entry == nullptr) return nullptr;
  FillEntry(a, mode, entry, level, stripMode);
  entry->SetNormForm(std::move(level.normCells), level.normSize);
  level.normSize = 0;
  return entry;
}

LevelEntry* BuildEntryIn(Analysis& a, const AnalysisMode& mode, Level& level, StripMode stripMode,
                         EntryArena& arena) {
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
