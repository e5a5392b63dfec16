// Block storage for the entries of one registry: entries die together, in
// the order they were made, when the arena is cleared.
#pragma once

#include <cstddef>
#include <cstdint>

#include "search/level_entry.h"

// Entries and the form bytes too long for them, carved from blocks that
// grow from 16 to 512 entries (and 1 to 32 KiB of bytes):
//
//   EntryBlock: [next | used | capacity] [LevelEntry 0] ... [LevelEntry capacity-1]
//   ByteBlock:  [next | used | capacity] [bytes ...]
//
// Every slot below `used` holds a constructed entry; Clear destroys them
// block by block, oldest first, and frees the blocks.
class EntryArena {
 public:
  EntryArena() = default;
  EntryArena(const EntryArena&) = delete;
  EntryArena& operator=(const EntryArena&) = delete;
  ~EntryArena() { Clear(); }

  // A new default entry owned by the arena; null when memory runs out.
  LevelEntry* NewEntry();
  // Room for size form bytes owned by the arena; null when memory runs out.
  uint8_t* NewFormRoom(size_t size);
  // Ends e (an entry of this arena) now; the newest entry and the newest
  // form room give their memory back, an older entry leaves an empty slot.
  void Drop(LevelEntry* e);
  // Destroys every entry, oldest first, and frees every block.
  void Clear();

  uint32_t Entries() const { return entries_; }  // live and dropped-old slots

 private:
  struct EntryBlock;
  struct ByteBlock;
  static LevelEntry* Construct(void* slot);  // a default entry marked as ours
  EntryBlock* firstEntries_ = nullptr;
  EntryBlock* lastEntries_ = nullptr;
  ByteBlock* firstBytes_ = nullptr;
  ByteBlock* lastBytes_ = nullptr;
  uint8_t* newestRoom_ = nullptr;  // the last NewFormRoom result, until Drop
  size_t newestRoomSize_ = 0;
  uint32_t entries_ = 0;
};
