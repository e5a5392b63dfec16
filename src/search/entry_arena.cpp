/*
 * Hands out entries and form bytes by advancing a used count in the last block of two linked
 * lists, one for entries and one for bytes, and appends a larger or equally capped block when the
 * last has no space. Blocks never move, so a pointer stays valid while later ones are made.
 */
#include "search/entry_arena.h"

#include <new>

struct EntryArena::EntryBlock {
  EntryBlock* next;
  uint32_t used;
  uint32_t capacity;
  LevelEntry* Slot(uint32_t i) { return reinterpret_cast<LevelEntry*>(this + 1) + i; }
};

struct EntryArena::ByteBlock {
  ByteBlock* next;
  size_t used;
  size_t capacity;
  uint8_t* Data() { return reinterpret_cast<uint8_t*>(this + 1); }
};

namespace {

constexpr uint32_t kFirstEntries = 16;
constexpr uint32_t kMostEntries = 512;  // 44 KiB: below the size whose free sweeps the heap
constexpr size_t kFirstBytes = 1024;
constexpr size_t kMostBytes = 32 * 1024;

// Raw storage of header + payload bytes, or null.
template <typename Header>
Header* NewBlock(size_t payload) {
  void* raw = ::operator new(sizeof(Header) + payload, std::nothrow);
  return raw ? new (raw) Header{nullptr, 0, 0} : nullptr;
}

}  // namespace

LevelEntry* EntryArena::Construct(void* slot) {
  LevelEntry* e = new (slot) LevelEntry;
  e->storage_ |= LevelEntry::kInArena;
  return e;
}

LevelEntry* EntryArena::NewEntry() {
  EntryBlock* b = lastEntries_;
  if (b == nullptr || b->used == b->capacity) {
    // Capacities run 16, 32, 64, 128, 256, 512 and then stay at 512.
    uint32_t capacity = b == nullptr ? kFirstEntries : b->capacity * 2;
    if (capacity > kMostEntries) capacity = kMostEntries;
    EntryBlock* fresh = NewBlock<EntryBlock>(size_t{capacity} * sizeof(LevelEntry));
    if (fresh == nullptr) return nullptr;
    fresh->capacity = capacity;
    (b ? b->next : firstEntries_) = fresh;
    lastEntries_ = b = fresh;
  }
  ++entries_;
  return Construct(b->Slot(b->used++));
}

uint8_t* EntryArena::NewFormRoom(size_t size) {
  ByteBlock* b = lastBytes_;
  // Rooms start at multiples of 8, so that forms are read a word at a time.
  const size_t rounded = (size + 7) & ~size_t{7};
  // A room never spans two blocks: a tail too short for it is left unused. A form of 40000 bytes
  // exceeds the 32 KiB cap and gets a block of exactly 40000; the next block is capped at 32 KiB
  // again.
  if (b == nullptr || b->capacity - b->used < rounded) {
    size_t capacity = b == nullptr ? kFirstBytes : b->capacity * 2;
    if (capacity > kMostBytes) capacity = kMostBytes;
    if (capacity < rounded) capacity = rounded;
    ByteBlock* fresh = NewBlock<ByteBlock>(capacity);
    if (fresh == nullptr) return nullptr;
    fresh->capacity = capacity;
    (b ? b->next : firstBytes_) = fresh;
    lastBytes_ = b = fresh;
  }
  newestRoom_ = b->Data() + b->used;
  newestRoomSize_ = rounded;
  b->used += rounded;
  return newestRoom_;
}

void EntryArena::Drop(LevelEntry* e) {
  EntryBlock* b = lastEntries_;
  // Looks only at the last block: once that is emptied, the final entry of the block before it
  // counts as older.
  const bool newest = b != nullptr && b->used > 0 && b->Slot(b->used - 1) == e;
  // Checked before the destructor runs, while the entry's form pointer can still be read. Only one
  // room is remembered, so rooms before it stay taken until Clear.
  if (newestRoom_ != nullptr && e->NormBytes() == newestRoom_) {
    lastBytes_->used -= newestRoomSize_;
    newestRoom_ = nullptr;
  }
  e->~LevelEntry();
  if (newest) {
    --b->used;
    --entries_;
  } else {
    // Clear runs the destructor on each slot below used, so this one must hold a live object
    // again.
    Construct(e);  // an empty slot until Clear
  }
}

void EntryArena::Clear() {
  for (EntryBlock* b = firstEntries_; b != nullptr;) {
    // Entries end before the byte blocks are freed, so their forms still exist while the
    // destructors run.
    for (uint32_t i = 0; i < b->used; ++i) b->Slot(i)->~LevelEntry();
    EntryBlock* next = b->next;
    ::operator delete(b);
    b = next;
  }
  for (ByteBlock* b = firstBytes_; b != nullptr;) {
    ByteBlock* next = b->next;
    ::operator delete(b);
    b = next;
  }
  firstEntries_ = lastEntries_ = nullptr;
  firstBytes_ = lastBytes_ = nullptr;
  newestRoom_ = nullptr;
  newestRoomSize_ = 0;
  entries_ = 0;
}
