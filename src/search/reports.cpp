/*
 * Turns the state the matching left behind into records for the run's sink. For the folder, the
 * optional listing walks the filed entries and sends loners and groups, and it also counts the
 * unique and duplicate levels as it goes, so it must run before the totals record takes the
 * counters. Near-copy output comes last, if the run has it.
 */
#include "search/reports.h"

#include "analysis/transform_names.h"
#include "search/level_registry.h"

namespace {

ListedLevel ListedOf(const LevelEntry& e) {
  return ListedLevel{NameOf(e),     e.number, e.firstLine, e.lastLine, e.freeBoxes,
                     e.groupNumber, 0,        kId,         true,       false};
}

// A level of the folder that joined no group.
void ListLoner(RunContext& run, const LevelEntry& e, bool& lastWasGroup) {
  run.counters.uniqueLevels++;
  ListedLevel loner = ListedOf(e);
  loner.listed = run.settings.reportUnique;
  // True only for the first listed loner after a group; an unlisted loner leaves lastWasGroup set
  // for the next one.
  loner.afterGroup = loner.listed && lastWasGroup;
  if (loner.listed) lastWasGroup = false;
  run.sink->OnLoner(loner);
}

// A group head and its members along the chain.
void ListGroup(RunContext& run, const LevelEntry& head, bool& lastWasGroup) {
  run.sink->OnGroupHead(ListedOf(head));
  // The head stands for its whole group among the unique levels; each member on the chain counts
  // as a duplicate.
  run.counters.uniqueLevels++;
  run.counters.duplicateGroups++;
  for (const LevelEntry* m = head.next; m != nullptr; m = m->next) {
    run.counters.duplicateLevels++;
    ListedLevel member = ListedOf(*m);
    member.mark = m->mark;
    member.transform = TransformBetween(m->NormTransform(), head.NormTransform());
    run.sink->OnGroupMember(member);
  }
  lastWasGroup = true;
}

// The -C listing: loners, then each group after its head, in filing order.
void ListGroups(RunContext& run) {
  bool lastWasGroup = false;
  for (const LevelEntry* entry : run.registries.entryList) {
    const LevelEntry& e = *entry;
    // A nonzero mark means a group member, which its head's chain already covers. With
    // showDuplicates off, groups are neither sent nor counted.
    if (e.groupNumber == 0) {
      ListLoner(run, e, lastWasGroup);
    } else if (e.mark == 0 && run.settings.showDuplicates) {
      ListGroup(run, e, lastWasGroup);
    }
  }
}

}  // namespace

void ReportFolder(RunContext& run) {
  if (run.settings.reducedReport) ListGroups(run);
  run.sink->OnFolderTotals(
      TotalsRecord{nullptr, run.counters, run.registries.main.Count(), run.settings.solutions});
  if (run.near != nullptr) {
    run.near->FinishFolder(*run.sink, run.settings.checkFolder || run.settings.reducedReport);
  }
}

void ReportArgumentTotals(RunContext& run, const char* argument) {
  run.sink->OnArgumentTotals(
      TotalsRecord{argument, run.counters, run.registries.main.Count(), run.settings.solutions});
  if (run.near != nullptr) run.near->FinishArgument(*run.sink, argument);
}
