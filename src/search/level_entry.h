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
  ~LevelEntry() { ReleaseForm(); }

  // The encoded normal form, normSize bytes.
  const uint8_t* NormBytes() const {
    return normSize > kInlineFormBytes ? normCells_.heap : normCells_.bytes;
  }
  // Takes over the size bytes of block as the form: a short form is copied
  // into the entry (block is freed), a longer one keeps block.
  void SetNormForm(std::unique_ptr<uint8_t[]> block, int32_t size);
  // Copies the size bytes at bytes as the form: a short form into the
  // entry, a longer one into room (size bytes that outlive the entry, not
  // owned by it; without room a long form becomes the empty one).
  void CopyNormForm(const uint8_t* bytes, int32_t size, uint8_t* room);
  // True for an entry made by an EntryArena (which owns it).
  bool InArena() const { return (storage_ & kInArena) != 0; }
  // True when the level's file lines are not a drawing (RLE, SLC): the
  // export writes its drawing instead of copying them.
  bool Drawn() const { return (storage_ & kDrawn) != 0; }
  void MarkDrawn() { storage_ |= kDrawn; }
  // Orientation code (0-7) that turned the level's drawing into the form.
  uint32_t NormTransform() const { return (storage_ >> kTransformShift) & 7u; }
  void SetNormTransform(uint32_t code) {
    storage_ = static_cast<uint8_t>((storage_ & kStorageBits) | (code & 7u) << kTransformShift);
  }

  char mark = 0;  // '=', '~', '#' or 0
  bool manMoved = false;
  bool variant = false;  // built in the variant (-m) turn

 private:
  friend class EntryArena;
  void ReleaseForm();                       // the empty form; an owned block is freed
  static constexpr uint8_t kFormOwned = 1;  // normCells_.heap is ours to free
  static constexpr uint8_t kInArena = 2;
  static constexpr uint8_t kDrawn = 0x20;  // above the orientation code
  static constexpr uint8_t kStorageBits = kFormOwned | kInArena | kDrawn;
  static constexpr int kTransformShift = 2;
  // kFormOwned | kInArena, the orientation code above them, kDrawn: one byte
  // keeps the record at 88.
  uint8_t storage_ = 0;
};

// The entry's collection name, "" when it has none.
inline const char* NameOf(const LevelEntry& e) {
  const char* name = e.collectionName.Text();
  return name != nullptr ? name : "";
}
