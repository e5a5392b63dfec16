/*
 * Turns a level and the normal form of one of its turns into a registry entry, either on the heap
 * or inside an arena. Both builders fill the report fields first, then store the form's bytes:
 * short forms inside the entry, longer ones in separate memory.
 */
#include "search/entry_builder.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

// Everything of the entry but its form.
void FillEntry(LevelEntry* entry, const Level& level, const NormalForm& form, LevelTurn turn) {
  // Taken from the turn asked for, while manMoved below comes from the form; neither is derived
  // from the other.
  entry->variant = turn == LevelTurn::kManMoved;
  entry->manMoved = form.manMoved;
  entry->SetNormTransform(form.transform);
  entry->normWidth = form.width;
  entry->normHeight = form.height;
  entry->normManPos = form.manPos;
  entry->firstLine = level.firstLine;
  entry->lastLine = level.lastLine;
  entry->freeBoxes = form.counts.freeBoxes;
  if (level.drawn) entry->MarkDrawn();
}

// The form's bytes in a block of their own, for an entry to keep; null when
// memory runs out.
std::unique_ptr<uint8_t[]> FormBlock(const NormalForm& form) {
  const size_t size = form.encoding.size();
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[size > 0 ? size : 1]);
  if (block && size > 0) std::memcpy(block.get(), form.encoding.data(), size);
  return block;
}

}  // namespace

LevelEntry* BuildEntry(const Level& level, const NormalForm& form, LevelTurn turn) {
  LevelEntry* entry = new (std::nothrow) LevelEntry;
  if (entry == nullptr) return nullptr;
  FillEntry(entry, level, form, turn);
  const int32_t size = static_cast<int32_t>(form.encoding.size());
  if (size <= LevelEntry::kInlineFormBytes) {
    entry->CopyNormForm(form.encoding.data(), size, nullptr);
    return entry;
  }
  std::unique_ptr<uint8_t[]> block = FormBlock(form);
  if (!block) {
    // Nobody else holds the entry yet, so it must be freed here.
    delete entry;
    return nullptr;
  }
  entry->SetNormForm(std::move(block), size);
  return entry;
}

LevelEntry* BuildEntryIn(const Level& level, const NormalForm& form, LevelTurn turn,
                         EntryArena& arena) {
  LevelEntry* entry = arena.NewEntry();
  if (entry == nullptr) return nullptr;
  FillEntry(entry, level, form, turn);
  const int32_t size = static_cast<int32_t>(form.encoding.size());
  // A null room means failure only for a long form; a short one never asks for room, hence the
  // size test below.
  uint8_t* room = size > LevelEntry::kInlineFormBytes ? arena.NewFormRoom(size) : nullptr;
  if (room != nullptr || size <= LevelEntry::kInlineFormBytes) {
    entry->CopyNormForm(form.encoding.data(), size, room);
  } else {
    // The entry frees this block itself, although the arena owns the entry.
    entry->SetNormForm(FormBlock(form), size);  // no room: a block of its own
  }
  return entry;
}
