#include "search/level_registry.h"

#include <cstring>
#include <new>

#include "collection/cells.h"
#include "collection/level.h"
#include "search/entry_builder.h"

LevelRegistry::~LevelRegistry() {
  DestroyRegistry(*this);
}

int32_t CompareEntries(const LevelEntry* a, const LevelEntry* b) {
  if (a == b) return 0;
  if (a == nullptr) return -1;
  if (b == nullptr) return 1;
  if (a->normSize != b->normSize) return a->normSize - b->normSize;
  if (a->normWidth != b->normWidth) return a->normWidth - b->normWidth;
  if (a->normHeight != b->normHeight) return a->normHeight - b->normHeight;
  if (a->normSize <= 0) return 0;
  // memcmp orders as unsigned bytes and compares whole words while equal.
  const int c = std::memcmp(a->NormBytes(), b->NormBytes(), a->normSize);
  return c == 0 ? 0 : (c > 0 ? 1 : -1);
}

namespace {

constexpr uint64_t kMultiplier = 0x9e3779b97f4a7c15ull;

uint64_t MixIn(uint64_t h, uint64_t word) {
  h ^= word;
  h *= kMultiplier;
  return h ^ (h >> 29);
}

// Final avalanche, so that the low bits (the table index) depend on all.
uint64_t Finish(uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  return h ^ (h >> 33);
}

}  // namespace

uint32_t HashFormBytes(int32_t size, int32_t width, int32_t height, const uint8_t* bytes) {
  const uint64_t shape =
      uint64_t{static_cast<uint32_t>(width)} << 32 | static_cast<uint32_t>(height);
  uint64_t h = MixIn(static_cast<uint32_t>(size), shape);
  if (size > 0) {
    size_t left = static_cast<size_t>(size);
    for (; left >= 8; left -= 8, bytes += 8) {
      uint64_t word = 0;
      std::memcpy(&word, bytes, 8);
      h = MixIn(h, word);
    }
    if (left > 0) {
      uint64_t word = 0;
      std::memcpy(&word, bytes, left);
      h = MixIn(h, word ^ (uint64_t{left} << 56));
    }
  }
  return static_cast<uint32_t>(Finish(h));
}

uint32_t HashForm(const LevelEntry* e) {
  return HashFormBytes(e->normSize, e->normWidth, e->normHeight, e->NormBytes());
}

namespace {

constexpr uint32_t kNoSlot = UINT32_MAX;
constexpr uint32_t kFirstCapacity = 16;
// Slots a prefetch looks through for its hash: past them it gives up, the
// look itself finding the rest (at a load of 3/4 few probes go this far).
constexpr uint32_t kPrefetchProbes = 4;

// The used slot of this hash near its home, or kNoSlot. Reads only slots
// and hashes, so that it stalls on nothing a slot prefetch did not load.
uint32_t SlotOfHash(const LevelRegistry& r, uint32_t hash) {
  const uint32_t mask = r.capacity - 1;
  uint32_t i = hash & mask;
  for (uint32_t n = 0; n < kPrefetchProbes; ++n, i = (i + 1) & mask) {
    if (r.chains[i].first == nullptr) return kNoSlot;
    if (r.hashes[i] == hash) return i;
  }
  return kNoSlot;
}

// Both cache lines an entry may lie across.
void PrefetchEntry(const LevelEntry* e, bool forWrite) {
  const char* p = reinterpret_cast<const char*>(e);
  if (forWrite) {
    __builtin_prefetch(p, 1);
    __builtin_prefetch(p + sizeof(LevelEntry) - 1, 1);
  } else {
    __builtin_prefetch(p);
    __builtin_prefetch(p + sizeof(LevelEntry) - 1);
  }
}

}  // namespace

void PrefetchForm(const LevelRegistry& r, uint32_t hash, PrefetchStage stage) {
  if (r.capacity == 0) return;
  if (stage == PrefetchStage::kSlot) {
    const uint32_t slot = hash & (r.capacity - 1);
    __builtin_prefetch(&r.chains[slot]);
    __builtin_prefetch(&r.hashes[slot]);
    return;
  }
  const uint32_t slot = SlotOfHash(r, hash);
  if (slot == kNoSlot) return;
  const FormChain& chain = r.chains[slot];
  if (stage == PrefetchStage::kEntries) {
    PrefetchEntry(chain.first, false);
    PrefetchEntry(chain.last, true);  // the new entry is linked to it
    return;
  }
  if (chain.first->normSize > LevelEntry::kInlineFormBytes) {
    __builtin_prefetch(chain.first->NormBytes());
  }
}

namespace {

// The slot holding e's form, or, with free set, the free slot where it
// belongs; kNoSlot for an empty table.
uint32_t Probe(const LevelRegistry& r, const LevelEntry* e, uint32_t hash, bool& free) {
  free = false;
  if (r.capacity == 0) return kNoSlot;
  const uint32_t mask = r.capacity - 1;
  for (uint32_t i = hash & mask;; i = (i + 1) & mask) {
    const LevelEntry* first = r.chains[i].first;
    if (first == nullptr) {
      free = true;
      return i;
    }
    if (r.hashes[i] == hash && CompareEntries(first, e) == 0) return i;
  }
}

// Moves every chain into a table of n slots (a power of two above the
// number of forms); false, with the table unchanged, when memory runs out.
bool Rehash(LevelRegistry& r, uint32_t n) {
  std::unique_ptr<FormChain[]> chains(new (std::nothrow) FormChain[n]);
  std::unique_ptr<uint32_t[]> hashes(new (std::nothrow) uint32_t[n]);
  if (!chains || !hashes) return false;
  const uint32_t mask = n - 1;
  for (uint32_t i = 0; i < r.capacity; ++i) {
    if (r.chains[i].first == nullptr) continue;
    uint32_t j = r.hashes[i] & mask;
    while (chains[j].first != nullptr) j = (j + 1) & mask;
    chains[j] = r.chains[i];
    hashes[j] = r.hashes[i];
  }
  r.chains = std::move(chains);
  r.hashes = std::move(hashes);
  r.capacity = n;
  return true;
}

// Room for one more form at a load of at most 3/4 (moved tells whether the
// table was rebuilt). When the table cannot grow it still takes forms while
// a free slot would remain.
bool MakeRoomForForm(LevelRegistry& r, bool& moved) {
  moved = false;
  if (uint64_t{r.forms + 1} * 4 <= uint64_t{r.capacity} * 3) return true;
  const uint64_t grown = r.capacity == 0 ? kFirstCapacity : uint64_t{r.capacity} * 2;
  moved = grown <= (uint64_t{1} << 31) && Rehash(r, static_cast<uint32_t>(grown));
  return moved || r.forms + 1 < r.capacity;
}

}  // namespace

LevelEntry* FindEqual(const LevelRegistry& r, const LevelEntry* e, uint32_t hash, FindWhich which) {
  bool free = false;
  const uint32_t slot = Probe(r, e, hash, free);
  if (slot == kNoSlot || free) return nullptr;
  const FormChain& chain = r.chains[slot];
  return which == FindWhich::kFirst ? chain.first : chain.last;
}

bool InsertEntry(LevelRegistry& r, LevelEntry* e, uint32_t hash) {
  bool free = false;
  uint32_t slot = Probe(r, e, hash, free);
  if (slot != kNoSlot && !free) {
    FormChain& chain = r.chains[slot];
    if (!e->InArena()) r.heapEntries++;
    e->nextEqual = nullptr;
    chain.last->nextEqual = e;
    chain.last = e;
    r.count++;
    return true;
  }
  bool moved = false;
  if (!MakeRoomForForm(r, moved)) return false;
  if (moved) slot = Probe(r, e, hash, free);
  if (!e->InArena()) r.heapEntries++;
  e->nextEqual = nullptr;
  r.chains[slot] = FormChain{e, e};
  r.hashes[slot] = hash;
  r.forms++;
  r.count++;
  return true;
}

namespace {

// Deletes the entries of the list from e on that were made by new.
void DeleteHeapEntries(LevelEntry* e) {
  while (e != nullptr) {
    LevelEntry* next = e->nextEqual;
    if (!e->InArena()) delete e;
    e = next;
  }
}

}  // namespace

void DestroyRegistry(LevelRegistry& r) {
  if (r.ownsEntries && r.heapEntries > 0) {
    for (uint32_t i = 0; i < r.capacity; ++i) DeleteHeapEntries(r.chains[i].first);
    DeleteHeapEntries(r.unfiled);
  }
  r.arena.Clear();
  r.chains.reset();
  r.hashes.reset();
  r.capacity = r.forms = r.count = r.heapEntries = 0;
  r.unfiled = nullptr;
}

namespace {

// Keeps an entry the registry could not file alive until the registry
// dies: the run driver may still point at it.
void KeepUnfiled(LevelRegistry& r, LevelEntry* e) {
  if (!e->InArena()) r.heapEntries++;
  e->nextEqual = r.unfiled;
  r.unfiled = e;
}

void FileInto(LevelRegistry& r, LevelEntry* e, uint32_t hash) {
  if (!InsertEntry(r, e, hash)) KeepUnfiled(r, e);
}

// Folder pass: variants know their level's main entry, main entries get
// their place in entryList (their own group slot unless a group gave one).
void RegisterInFolder(Registries& r, LevelEntry* e, uint32_t hash,
                      const CountedString& displayName) {
  e->collectionName = displayName;
  PointerList<LevelEntry>& entryList = r.entryList;
  if (e->variant) {
    e->mainIndex = static_cast<int32_t>(entryList.size()) - 1;
    FileInto(r.variant, e, hash);
    return;
  }
  if (!entryList.PushBack(e)) {
    KeepUnfiled(r.main, e);
    return;
  }
  if (!InsertEntry(r.main, e, hash)) {
    entryList.PopBack();
    KeepUnfiled(r.main, e);
    return;
  }
  if (e->groupSlot == 0) e->groupSlot = static_cast<int32_t>(entryList.size());
}

// The registry that files an entry of this kind in the current pass.
LevelRegistry& HomeOf(Registries& r, bool secondPass, bool variant) {
  if (secondPass) return variant ? r.fileVariant : r.file;
  return variant ? r.variant : r.main;
}

}  // namespace

LevelEntry* BuildRegistryEntry(Registries& r, bool secondPass, const Level& level,
                               const NormalForm& form, LevelTurn turn) {
  const bool variant = turn == LevelTurn::kManMoved;
  return BuildEntryIn(level, form, turn, HomeOf(r, secondPass, variant).arena);
}

void RegisterEntry(Registries& r, bool secondPass, LevelEntry* e, uint32_t hash,
                   const CountedString& displayName, bool examined) {
  if (e == nullptr) return;
  if (e->variant && examined) {
    if (e->InArena()) {
      HomeOf(r, secondPass, true).arena.Drop(e);
    } else {
      delete e;
    }
    return;
  }
  if (secondPass) {
    FileInto(HomeOf(r, secondPass, e->variant), e, hash);
    return;
  }
  RegisterInFolder(r, e, hash, displayName);
}

void ClearFileRegistries(Registries& r) {
  DestroyRegistry(r.file);
  DestroyRegistry(r.fileVariant);
}

void DestroyAllRegistries(Registries& r) {
  ClearFileRegistries(r);
  DestroyRegistry(r.main);
  DestroyRegistry(r.variant);
  r.entryList.Release();
}
