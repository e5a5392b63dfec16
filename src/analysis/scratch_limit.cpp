/*
 * Measures each scratch buffer by the memory it holds, not by its current contents, and drops
 * those over the limit, so a buffer last used by a small level can still go.
 */
#include "analysis/scratch_limit.h"

#include <cstdint>
#include <vector>

#include "analysis/analysis.h"

namespace {

template <typename T>
void FreeIfLarge(std::vector<T>& v) {
  // Swapping with an empty temporary frees the storage as the statement ends, where clear() would
  // keep the capacity. A capacity of exactly the limit stays: 262144 four-byte elements are kept,
  // 262145 freed.
  if (v.capacity() * sizeof(T) > kKeptScratchBytes) std::vector<T>().swap(v);
}

void FreeIfLarge(LineRuns& runs) {
  FreeIfLarge(runs.runClass);
  FreeIfLarge(runs.runStart);
  FreeIfLarge(runs.runCode);
  FreeIfLarge(runs.lines);
}

}  // namespace

void FreeLargeScratch(Analysis& a) {
  FreeIfLarge(a.playfield.workList);
  FreeIfLarge(a.openRows);
  FreeIfLarge(a.reachedRows);
  FreeIfLarge(a.boxRows);
  FreeIfLarge(a.wallCounts);
  FreeIfLarge(a.deadEndQueues.pass);
  FreeIfLarge(a.deadEndQueues.right);
  FreeIfLarge(a.deadEndQueues.below);
  FreeIfLarge(a.deadEndQueues.left);
  FreeIfLarge(a.deadEndQueues.above);
  FreeIfLarge(a.blockingMap);
  FreeIfLarge(a.orientation.classes);
  FreeIfLarge(a.orientation.rowRuns);
  FreeIfLarge(a.orientation.columnRuns);
  FreeIfLarge(a.orientation.bestCode);
  FreeIfLarge(a.orientation.candidateCode);
  FreeIfLarge(a.workBuffer);
  if (a.spareGridSize > kKeptScratchBytes) {
    a.spareGrid.reset();
    // Cleared together with the pointer, since a stale size would promise room that is gone.
    a.spareGridSize = 0;
  }
  FreeIfLarge(a.traceBefore);
  IdBuffers& ids = a.ids;
  FreeIfLarge(ids.marks);
  FreeIfLarge(ids.rowBits);
  FreeIfLarge(ids.queue);
  FreeIfLarge(ids.classes);
  FreeIfLarge(ids.formCheck.runs);
  FreeIfLarge(ids.formCheck.encoded);
  FreeIfLarge(ids.drawing);
}
