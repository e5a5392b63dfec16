#include "search/turn_forms.h"

#include <cstring>
#include <new>

#include "analysis/drawn_counts.h"
#include "collection/cells.h"

namespace {

uint8_t StripBits(StripMode stripMode) {
  if (stripMode == StripMode::kBoxes) return kCellBox;
  return stripMode == StripMode::kBoxesAndGoals ? kCellBox | kCellGoal : 0;
}

// What building the form leaves in the level record, but the form's bytes.
void StoreInLevel(const TurnForm& f, Level& level) {
  level.boxes = f.boxes;
  level.goals = f.goals;
  level.freeBoxes = f.freeBoxes;
  level.notClosed = f.notClosed;
  level.normWidth = f.normWidth;
  level.normHeight = f.normHeight;
  level.normManPos = f.normManPos;
  level.normTransform = f.normTransform;
  level.normOffsetX = f.normOffsetX;
  level.normOffsetY = f.normOffsetY;
  level.normCells.reset();
  level.normSize = 0;
}

}  // namespace

void FormMaker::CopyLevel(const Level& level) {
  const size_t cells =
      level.cells ? static_cast<size_t>(level.width) * static_cast<size_t>(level.height) : 0;
  if (cells > cellRoom_) {
    copy_.cells.reset(new uint8_t[cells]);
    cellRoom_ = cells;
  }
  if (cells > 0) std::memcpy(copy_.cells.get(), level.cells.get(), cells);
  // A level without cells stays without them, as the analysis expects.
  if (!level.cells) {
    copy_.cells.reset();
    cellRoom_ = 0;
  }
  copy_.width = level.width;
  copy_.height = level.height;
  copy_.manPos = level.manPos;
  copy_.boxes = level.boxes;
  copy_.goals = level.goals;
  copy_.freeBoxes = level.freeBoxes;
  copy_.notClosed = level.notClosed;
  copy_.normWidth = level.normWidth;
  copy_.normHeight = level.normHeight;
  copy_.normManPos = level.normManPos;
  copy_.normTransform = level.normTransform;
  copy_.normOffsetX = level.normOffsetX;
  copy_.normOffsetY = level.normOffsetY;
  copy_.normCells.reset();
  copy_.normSize = 0;
}

void FormMaker::Take(TurnForm& f, bool moved, std::vector<uint8_t>& store) {
  f.boxes = copy_.boxes;
  f.goals = copy_.goals;
  f.freeBoxes = copy_.freeBoxes;
  f.notClosed = copy_.notClosed;
  f.moved = moved;
  f.normWidth = copy_.normWidth;
  f.normHeight = copy_.normHeight;
  f.normManPos = copy_.normManPos;
  f.normTransform = copy_.normTransform;
  f.normOffsetX = copy_.normOffsetX;
  f.normOffsetY = copy_.normOffsetY;
  f.normSize = copy_.normCells ? copy_.normSize : 0;
  f.byteOffset = static_cast<uint32_t>(store.size());
  if (f.normSize > 0) {
    store.insert(store.end(), copy_.normCells.get(), copy_.normCells.get() + f.normSize);
  }
  copy_.normCells.reset();
  copy_.normSize = 0;
}

void FormMaker::Make(const FormSettings& settings, const Level& level, TurnForms& out,
                     std::vector<uint8_t>& store) {
  out.made = false;
  out.hasVariant = false;
  if (level.manPos <= 0) return;  // the loop builds no form for it
  CopyLevel(level);
  const AnalysisMode mode{settings.checkMode, DumpMode::kOff, DumpMode::kOff};
  const uint8_t strip = StripBits(settings.stripMode);
  bool moved = BuildFormWithDrawnCounts(analysis_, mode, strip, copy_);
  Take(out.main, moved, store);
  out.made = true;
  if (!settings.reportManMoved || !moved) return;
  // The variant turn: the same level, after the main turn, the man ignored.
  copy_.manPos |= kVariantManBit;
  moved = BuildFormWithDrawnCounts(analysis_, mode, strip, copy_);
  Take(out.variant, moved, store);
  out.hasVariant = true;
}

bool FormsServe(const FormSettings& made, const FormSettings& settings, const AnalysisMode& mode) {
  return made.checkMode == settings.checkMode && made.stripMode == settings.stripMode &&
         made.reportManMoved == settings.reportManMoved && mode.checkMode == settings.checkMode &&
         mode.cleanDump == DumpMode::kOff && mode.normDump == DumpMode::kOff;
}

LevelEntry* BuildRegistryEntryFromForm(Registries& r, bool secondPass, StripMode stripMode,
                                       const TurnForm& form, const uint8_t* bytes, Level& level) {
  const bool variant = IsVariantTurn(level.manPos);
  EntryArena& arena = ArenaOfTurn(r, secondPass, variant);
  LevelEntry* entry = arena.NewEntry();
  if (entry == nullptr) return nullptr;
  // The main turn strips the level's own cells; its variant turn finds them so.
  const uint8_t strip = StripBits(stripMode);
  if (!variant && strip != 0) ClearCellBits(level, strip);
  StoreInLevel(form, level);
  entry->variant = variant;
  entry->manMoved = form.moved;
  entry->SetNormTransform(form.normTransform);
  entry->normWidth = form.normWidth;
  entry->normHeight = form.normHeight;
  entry->normManPos = form.normManPos;
  entry->firstLine = level.firstLine;
  entry->lastLine = level.lastLine;
  entry->freeBoxes = form.freeBoxes;
  if (!level.drawing.IsEmpty()) entry->MarkDrawn();
  const int32_t size = form.normSize;
  const uint8_t* from = bytes + form.byteOffset;
  if (size <= LevelEntry::kInlineFormBytes) {
    entry->CopyNormForm(from, size, nullptr);
    return entry;
  }
  uint8_t* room = arena.NewFormRoom(static_cast<size_t>(size));
  if (room != nullptr) {
    entry->CopyNormForm(from, size, room);
    return entry;
  }
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
  if (!block) {
    arena.Drop(entry);
    return nullptr;
  }
  std::memcpy(block.get(), from, static_cast<size_t>(size));
  entry->SetNormForm(std::move(block), size);
  return entry;
}
