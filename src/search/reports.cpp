#include "search/reports.h"

#include <cstdio>

#include "app/run_settings.h"
#include "search/level_registry.h"
#include "search/report_lines.h"
#include "search/run_counters.h"

namespace {

void PrintFree(const LevelEntry& e) {
  if (runSettings.showFree) std::printf(kFreePiece, e.freeBoxes);
}

// A level of the folder that joined no group.
void ListLoner(const LevelEntry& e, bool& lastWasGroup) {
  runCounters.uniqueLevels++;
  if (!runSettings.reportUnique) return;
  if (lastWasGroup) {
    std::printf("\n");
    lastWasGroup = false;
  }
  std::printf(kLonerStart, e.number, e.firstLine, e.lastLine);
  PrintFree(e);
  std::printf(kLonerEnd, NameOf(e));
}

// A group head and its members along the chain.
void ListGroup(const LevelEntry& head, bool& lastWasGroup) {
  std::printf(kHeadStart, head.number, head.firstLine, head.lastLine);
  PrintFree(head);
  std::printf(kHeadEnd, NameOf(head));
  runCounters.uniqueLevels++;
  runCounters.duplicateGroups++;
  for (const LevelEntry* m = head.next; m != nullptr; m = m->next) {
    runCounters.duplicateLevels++;
    std::printf(kMemberLine, m->mark, m->mark == '#' ? '#' : '=', m->number, m->firstLine,
                m->lastLine, NameOf(*m));
  }
  lastWasGroup = true;
}

// The -C listing: loners, then each group after its head, in filing order.
void PrintGroupListing() {
  bool lastWasGroup = false;
  for (uint32_t i = 0; i < entryList.count; ++i) {
    const LevelEntry& e = *static_cast<const LevelEntry*>(entryList[i]);
    if (e.groupNumber == 0) {
      ListLoner(e, lastWasGroup);
    } else if (e.mark == 0 && runSettings.showDuplicates) {
      ListGroup(e, lastWasGroup);
    }
  }
}

void PrintDuplicateTotals() {
  if (runCounters.duplicateLevels == 0) return;
  std::printf(kUniqueTotal, runCounters.uniqueLevels);
  std::printf(kDuplicateTotal, runCounters.duplicateLevels);
}

// Validity breakdown; the sum only when two or more kinds occurred.
void PrintInvalidTotals() {
  const uint32_t counts[] = {static_cast<uint32_t>(runCounters.noManLevels),
                             static_cast<uint32_t>(runCounters.boxGoalLevels),
                             static_cast<uint32_t>(runCounters.notClosedLevels)};
  const char* formats[] = {kNoManTotal, kBoxGoalTotal, kNotClosedTotal};
  uint32_t printed = 0;
  uint32_t invalid = 0;
  for (int k = 0; k < 3; ++k) {
    invalid += counts[k];
    if (counts[k] == 0) continue;
    std::printf(formats[k], counts[k]);
    printed++;
  }
  if (printed >= 2) std::printf(kInvalidTotal, invalid);
}

}  // namespace

void PrintFolderReport() {
  if (runSettings.reducedReport) PrintGroupListing();
  std::printf(kFolderTotal, runCounters.totalLevels);
  PrintDuplicateTotals();
  if (runCounters.duplicateLevels != 0 && runCounters.duplicateGroups != 0) {
    std::printf(kGroupTotal, runCounters.duplicateGroups);
  }
  if (mainRegistry.Count() == 0) std::printf("%s", kNoLevels);
}

void PrintArgumentTotals(const char* argument) {
  std::printf(kArgumentTotal, argument, runCounters.totalLevels);
  PrintInvalidTotals();
  PrintDuplicateTotals();
}
