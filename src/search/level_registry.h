// Hashed, owning indexes of level entries, and the run's registries.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/normal_form.h"
#include "foundation/counted_string.h"
#include "foundation/pointer_list.h"
#include "search/entry_arena.h"
#include "search/level_entry.h"

// One distinct normal form: its entries in filing order, linked through
// nextEqual from first to last.
struct FormChain {
  LevelEntry* first = nullptr;
  LevelEntry* last = nullptr;
};

// Entries grouped by normal form (CompareEntries == 0) in an open-addressed
// table of chains; equal entries oldest first. Filing and finding take
// expected O(1) whatever the number of entries.
struct LevelRegistry {
  std::unique_ptr<FormChain[]> chains;  // capacity slots; first == null: free
  std::unique_ptr<uint32_t[]> hashes;   // the form hash of each used slot
  uint32_t capacity = 0;                // 0 or a power of two
  uint32_t forms = 0;                   // used slots
  uint32_t count = 0;                   // filed entries
  bool ownsEntries = true;
  // Entries whose filing failed for lack of memory: never found, but kept
  // (linked through nextEqual) and deleted with the registry.
  LevelEntry* unfiled = nullptr;
  // Where the run makes the entries it files here (BuildRegistryEntry);
  // they die with the registry, in the order they were made.
  EntryArena arena;
  uint32_t heapEntries = 0;  // filed or kept entries that are not in an arena

  LevelRegistry() = default;
  LevelRegistry(const LevelRegistry&) = delete;
  LevelRegistry& operator=(const LevelRegistry&) = delete;
  ~LevelRegistry();  // DestroyRegistry

  uint32_t Count() const { return count; }
};

// Order of normal forms: size, width, height, then unsigned bytes.
int32_t CompareEntries(const LevelEntry* a, const LevelEntry* b);
// Hash of what CompareEntries compares: equal entries hash alike.
uint32_t HashForm(const LevelEntry* e);
// The same hash of a form given by its parts (size bytes at bytes).
uint32_t HashFormBytes(int32_t size, int32_t width, int32_t height, const uint8_t* bytes);
// What a look for a form of some hash reads, in the order it reads it: the
// slot, then the oldest and newest entries of its chain, then the oldest's
// form bytes. Each stage reads what the stage before loaded.
enum class PrefetchStage { kSlot, kEntries, kBytes };
// Starts loading one stage of a later look for a form of this hash, so that
// the look finds it in the cache; a stage whose slot is not the form's does
// nothing.
void PrefetchForm(const LevelRegistry& r, uint32_t hash,
                  PrefetchStage stage = PrefetchStage::kSlot);
enum class FindWhich { kFirst, kLast };
// The oldest (First) or newest (Last) filed entry equal to e, or null. The
// others follow the oldest through nextEqual. The registry owns the result.
// hash: HashForm(e), when the caller has it already.
LevelEntry* FindEqual(const LevelRegistry& r, const LevelEntry* e, uint32_t hash, FindWhich which);
inline LevelEntry* FindEqual(const LevelRegistry& r, const LevelEntry* e, FindWhich which) {
  return FindEqual(r, e, HashForm(e), which);
}
// Files e after every equal entry; false when the index could not grow (e
// is then not filed and nextEqual is untouched). hash: HashForm(e).
bool InsertEntry(LevelRegistry& r, LevelEntry* e, uint32_t hash);
inline bool InsertEntry(LevelRegistry& r, LevelEntry* e) {
  return InsertEntry(r, e, HashForm(e));
}
// Deletes owned entries and frees the storage; the registry becomes empty.
void DestroyRegistry(LevelRegistry& r);

// The run's registries: the folder pass's reference set and the second
// pass's registries of the file being read.
struct Registries {
  LevelRegistry main;                 // folder pass main entries
  LevelRegistry variant;              // folder pass variant entries
  PointerList<LevelEntry> entryList;  // folder pass main entries in filing order
  LevelRegistry file;                 // second pass: one file's main entries
  LevelRegistry fileVariant;          // second pass: one file's variant entries
};

// The entry of a level's turn (BuildEntryIn), made in the arena of the
// registry RegisterEntry will file it into: by secondPass and the turn.
// Null when memory runs out.
LevelEntry* BuildRegistryEntry(Registries& r, bool secondPass, const Level& level,
                               const NormalForm& form, LevelTurn turn);

// Files e: second pass into the file's registries, folder pass into the
// reference set with mainIndex/groupSlot. A variant entry whose match
// examined a candidate is destroyed instead. Takes over e, whether made by
// new or by BuildRegistryEntry. hash: HashForm(e).
void RegisterEntry(Registries& r, bool secondPass, LevelEntry* e, uint32_t hash,
                   const CountedString& displayName, bool examined);

// Empties the file registries (their entries die) at the end of a file.
void ClearFileRegistries(Registries& r);
// Destroys every registry (run end).
void DestroyAllRegistries(Registries& r);
