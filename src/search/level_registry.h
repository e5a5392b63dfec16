// Sorted, owning arrays of level entries, and the run's registries.
#pragma once

#include <cstdint>

#include "foundation/counted_string.h"
#include "foundation/ptr_array.h"
#include "search/level_entry.h"

// Items in ascending CompareEntries order; equal entries oldest first.
struct LevelRegistry {
  PtrArray items;
  bool ownsEntries = true;
  // Entries whose filing failed for lack of memory: never found, but kept
  // (linked through unfiledNext) and deleted with the registry.
  LevelEntry* unfiled = nullptr;

  LevelRegistry() = default;
  LevelRegistry(const LevelRegistry&) = delete;
  LevelRegistry& operator=(const LevelRegistry&) = delete;
  ~LevelRegistry();  // DestroyRegistry

  uint32_t Count() const { return items.count; }
  LevelEntry* At(uint32_t i) const { return static_cast<LevelEntry*>(items.items[i]); }
};

// Order of normal forms: size, width, height, then unsigned bytes.
int32_t CompareEntries(const LevelEntry* a, const LevelEntry* b);
// Binary search in [start, limit); index, or -1 - insertion position.
int32_t SearchRange(const LevelRegistry& r, const LevelEntry* e, int32_t limit, int32_t start,
                    int32_t& low, int32_t& end);
enum class FindWhich { First, Last };
// First or last index equal to e, or -1 - insertion position.
int32_t FindEqual(const LevelRegistry& r, const LevelEntry* e, FindWhich which);
// Files e after every equal entry; returns its index, or -1 when the array
// could not grow (e is then not filed).
int32_t InsertEntry(LevelRegistry& r, LevelEntry* e);
// Deletes owned entries (last to first) and frees the storage.
void DestroyRegistry(LevelRegistry& r);

// The run's registries.
extern LevelRegistry mainRegistry;     // folder pass main entries
extern LevelRegistry variantRegistry;  // folder pass variant entries
extern PtrArray entryList;             // folder pass main entries in filing order
extern LevelRegistry fileRegistry;     // second pass: one file's main entries
extern LevelRegistry fileVariantRegistry;

// Files E: second pass into the file's
// registries, folder pass into the global ones with mainIndex/groupSlot.
// A variant entry whose match examined a candidate is destroyed instead.
void RegisterEntry(LevelEntry* e, const CountedString& displayName, bool examined);

// Empties the file registries (their entries die) at the end of a file.
void ClearFileRegistries();
// Destroys every registry (program end).
void DestroyAllRegistries();
