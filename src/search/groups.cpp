/*
 * Links duplicate levels into chains through next, the members taking the number and groupSlot of
 * their chain's head; groupSlot is a 1-based position in entryList that leads from a member back
 * to its head, 0 meaning none.
 */
#include "search/groups.h"

#include "search/level_registry.h"

namespace {

// The entryList element at a 0-based index, or null outside the list.
LevelEntry* ListedAt(const PointerList<LevelEntry>& entryList, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= entryList.size()) return nullptr;
  return entryList[static_cast<uint32_t>(index)];
}

}  // namespace

LevelEntry* GroupHeadOf(const Registries& r, LevelEntry* hit) {
  if (hit->groupNumber == 0 || hit->groupSlot == 0) return hit;
  // Slot 1 is entryList[0]; a slot past the end of the list gives null, and the hit then stands
  // for itself.
  LevelEntry* head = ListedAt(r.entryList, hit->groupSlot - 1);
  return head != nullptr ? head : hit;
}

void JoinGroup(RunContext& run, LevelEntry& candidate, bool candidateIsVariant, LevelEntry& e,
               char markChar) {
  const PointerList<LevelEntry>& entryList = run.registries.entryList;
  LevelEntry* head = &candidate;
  if (candidateIsVariant) {
    LevelEntry* main = ListedAt(entryList, candidate.mainIndex);
    if (main != nullptr) head = main;
  }
  if (head->groupNumber == 0) head->groupNumber = ++run.counters.lastGroupNumber;
  LevelEntry* member =
      e.variant ? ListedAt(entryList, static_cast<int32_t>(entryList.size()) - 1) : &e;
  // A member already marked stays in its group; a level never joins itself.
  if (member == nullptr || member->mark != 0 || member == head) return;
  member->groupNumber = head->groupNumber;
  member->mark = markChar;
  member->groupSlot = head->groupSlot;
  // The walk to the tail keeps members in the order they joined, and its cost grows with the
  // group.
  LevelEntry* last = head;
  while (last->next != nullptr) last = last->next;
  last->next = member;
}
