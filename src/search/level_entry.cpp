#include "search/level_entry.h"

#include <cstring>
#include <new>

#include "analysis/cells.h"
#include "analysis/normal_form.h"
#include "app/run_settings.h"

void ClearCellBits(c_SokobanLevel& level, uint8_t mask) {
  if (!level.cells) return;
  const uint8_t keep = static_cast<uint8_t>(~mask);
  for (int32_t row = 1; row < level.height - 1; ++row) {
    uint8_t* cell = level.cells.get() + row * level.width;
    for (int32_t column = 1; column < level.width - 1; ++column) cell[column] &= keep;
  }
}

void LevelEntry::SetNormForm(std::unique_ptr<uint8_t[]> block, int32_t size) {
  if (normSize > kInlineFormBytes) delete[] normCells_.heap;
  normCells_.heap = nullptr;
  normSize = size > 0 && block ? size : 0;
  if (normSize > kInlineFormBytes) {
    normCells_.heap = block.release();
  } else if (normSize > 0) {
    std::memcpy(normCells_.bytes, block.get(), static_cast<size_t>(normSize));
  }
}

static_assert(sizeof(void*) != 8 || sizeof(LevelEntry) <= 88, "an entry fits a 96-byte heap block");

LevelEntry* BuildEntry(c_SokobanLevel& level) {
  LevelEntry* entry = new (std::nothrow) LevelEntry;
  if (entry == nullptr) return nullptr;
  entry->variant = (level.manPos & kVariantManBit) != 0;
  if (runSettings.stripMode == 1) ClearCellBits(level, CellBox);
  if (runSettings.stripMode == 2) ClearCellBits(level, CellBox | CellGoal);
  if (!level.normCells) entry->manMoved = BuildNormalForm(level);
  entry->normWidth = level.normWidth;
  entry->normHeight = level.normHeight;
  entry->normManPos = level.normManPos;
  entry->SetNormForm(std::move(level.normCells), level.normSize);
  level.normSize = 0;
  entry->firstLine = level.firstLine;
  entry->lastLine = level.lastLine;
  entry->freeBoxes = level.freeBoxes;
  return entry;
}
