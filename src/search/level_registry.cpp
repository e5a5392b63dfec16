#include "search/level_registry.h"

#include <cstring>

#include "app/run_settings.h"

LevelRegistry mainRegistry;
LevelRegistry variantRegistry;
PtrArray entryList;
LevelRegistry fileRegistry;
LevelRegistry fileVariantRegistry;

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
  const int c = std::memcmp(a->normCells.get(), b->normCells.get(), a->normSize);
  return c == 0 ? 0 : (c > 0 ? 1 : -1);
}

int32_t SearchRange(const LevelRegistry& r, const LevelEntry* e, int32_t limit, int32_t start,
                    int32_t& low, int32_t& end) {
  const int32_t count = static_cast<int32_t>(r.Count());
  if (count == 0) return -1;
  int32_t lo = start < 0 ? 0 : start;
  int32_t hi = (limit != 0 && limit <= count ? limit : count) - 1;
  int32_t found = -1;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const int32_t c = CompareEntries(r.At(mid), e);
    if (c < 0) {
      lo = mid + 1;
    } else if (c > 0) {
      hi = mid - 1;
    } else {
      found = mid;
      break;
    }
  }
  low = lo;
  end = hi + 1;
  return found >= 0 ? found : -1 - lo;
}

int32_t FindEqual(const LevelRegistry& r, const LevelEntry* e, FindWhich which) {
  int32_t low = 0;
  int32_t end = 0;
  int32_t hit = SearchRange(r, e, 0, 0, low, end);
  if (hit < 0) return hit;
  // Equal entries lie in [low, end); narrow towards the wanted side.
  int32_t nextLow = 0;
  int32_t nextEnd = 0;
  if (which == FindWhich::First) {
    while (hit > low) {
      const int32_t s = SearchRange(r, e, hit, low, nextLow, nextEnd);
      if (s < 0) break;
      hit = s;
      low = nextLow;
    }
  } else {
    while (hit + 1 < end) {
      const int32_t s = SearchRange(r, e, end, hit + 1, nextLow, nextEnd);
      if (s < 0) break;
      hit = s;
      end = nextEnd;
    }
  }
  return hit;
}

int32_t InsertEntry(LevelRegistry& r, LevelEntry* e) {
  const int32_t last = FindEqual(r, e, FindWhich::Last);
  const int32_t position = last >= 0 ? last + 1 : -1 - last;
  if (!r.items.InsertAt(static_cast<uint32_t>(position), false)) return -1;
  r.items.items[position] = e;
  return position;
}

void DestroyRegistry(LevelRegistry& r) {
  if (r.ownsEntries) {
    for (uint32_t i = r.Count(); i-- > 0;) delete r.At(i);
    while (r.unfiled != nullptr) {
      LevelEntry* next = r.unfiled->unfiledNext;
      delete r.unfiled;
      r.unfiled = next;
    }
  }
  r.items.ReleaseStorage();
}

namespace {

// Keeps an entry the registry could not file alive until the registry
// dies: the run driver may still point at it.
void KeepUnfiled(LevelRegistry& r, LevelEntry* e) {
  e->unfiledNext = r.unfiled;
  r.unfiled = e;
}

void FileInto(LevelRegistry& r, LevelEntry* e) {
  if (InsertEntry(r, e) < 0) KeepUnfiled(r, e);
}

// Folder pass: variants know their level's main entry, main entries get
// their place in entryList (their own group slot unless a group gave one).
void RegisterInFolder(LevelEntry* e, const CountedString& displayName) {
  e->collectionName = displayName;
  if (e->variant) {
    e->mainIndex = static_cast<int32_t>(entryList.count) - 1;
    FileInto(variantRegistry, e);
    return;
  }
  if (!entryList.Append(e)) {
    KeepUnfiled(mainRegistry, e);
    return;
  }
  if (InsertEntry(mainRegistry, e) < 0) {
    entryList.count--;
    KeepUnfiled(mainRegistry, e);
    return;
  }
  if (e->groupSlot == 0) e->groupSlot = static_cast<int32_t>(entryList.count);
}

}  // namespace

void RegisterEntry(LevelEntry* e, const CountedString& displayName, bool examined) {
  if (e == nullptr) return;
  if (e->variant && examined) {
    delete e;
    return;
  }
  if (runSettings.secondPass) {
    FileInto(e->variant ? fileVariantRegistry : fileRegistry, e);
    return;
  }
  RegisterInFolder(e, displayName);
}

void ClearFileRegistries() {
  DestroyRegistry(fileRegistry);
  DestroyRegistry(fileVariantRegistry);
}

void DestroyAllRegistries() {
  ClearFileRegistries();
  DestroyRegistry(mainRegistry);
  DestroyRegistry(variantRegistry);
  entryList.ReleaseStorage();
}
