#include "search/matching.h"

#include "app/run_settings.h"
#include "search/export.h"
#include "search/groups.h"
#include "search/level_registry.h"
#include "search/pair_marks.h"
#include "search/report_lines.h"
#include "search/run_counters.h"

namespace {

// State of one turn (one call) of MatchLevel.
struct Turn {
  c_SokobanLevel& level;
  LevelEntry& e;
  int32_t index;
  LevelTurnState& state;
  uint32_t targets = 0;
  bool matched = false;      // a pair was reported
  bool lineStarted = false;  // a duplicate line of this turn was begun
  bool notExamined = true;   // no candidate examined yet
};

// What examining one candidate decides for the search.
enum class Outcome { NextCandidate, EndWalk, EndSearch };

bool GroupingPass() {
  return !runSettings.secondPass && runSettings.reducedReport;
}

// Prints one reported pair (-l also exports the candidate's level).
void PrintPair(Turn& t, const LevelEntry& candidate, const PairMark& m) {
  if (!t.state.duplicateCounted) PrintCounterPiece(++runCounters.duplicateLevels);
  t.state.duplicateCounted = true;
  t.e.mark = m.character;
  if (t.lineStarted) {
    PrintBlankPiece();
  } else {
    PrintLevelPiece(t.index + 1, t.e);
  }
  PrintCandidatePiece(m.text, candidate);
  PrintPairEnd(candidate);
  if (!candidate.collectionName.IsEmpty() && runSettings.exportMode == -1 &&
      runSettings.exportWriter && PassesExportFilter(t.level)) {
    ExportDuplicate(candidate, t.e, t.index);
  }
}

// Marks the pair (candidate, E); reports, groups or passes it over.
Outcome Examine(Turn& t, LevelEntry& candidate, bool fromVariants) {
  if (&candidate == t.state.previousMain) return Outcome::NextCandidate;
  t.notExamined = false;
  const PairMark m = ClassifyPair(t.level, t.e, candidate, t.targets);
  if (!m.reported) return Outcome::NextCandidate;
  t.matched = true;
  if (GroupingPass()) {
    JoinGroup(candidate, fromVariants, t.e, m.character);
    return Outcome::EndSearch;
  }
  if (runSettings.showDuplicates) PrintPair(t, candidate, m);
  t.lineStarted = true;
  if (m.full && !runSettings.allMatches) return Outcome::EndWalk;
  return Outcome::NextCandidate;
}

// Walks the entries equal to E in one registry pair, oldest first, main
// entries before variants. False when a group was joined (search over).
bool SearchPair(Turn& t, const LevelRegistry& mains, const LevelRegistry& variants) {
  if (t.e.variant && t.state.previousMain && t.state.previousMain->mark != 0) return true;
  bool fromVariants = false;
  // The walk goes on from the hit even when a group head is tried first.
  LevelEntry* hit = FindEqual(mains, &t.e, FindWhich::First);
  LevelEntry* candidate = hit;
  if (hit != nullptr) {
    if (GroupingPass() && runSettings.reportManMoved) candidate = GroupHeadOf(hit);
  } else {
    if (!t.notExamined) return true;
    hit = FindEqual(variants, &t.e, FindWhich::First);
    if (hit == nullptr) return true;
    fromVariants = true;
    candidate = hit;
  }
  for (;;) {
    const Outcome o = Examine(t, *candidate, fromVariants);
    if (o == Outcome::EndSearch) return false;
    if (o == Outcome::EndWalk) return true;
    hit = hit->nextEqual;
    if (hit == nullptr) return true;
    candidate = hit;
  }
}

// No pair reported: count, print and export the level as unique.
void ReportUnique(Turn& t, c_SokobanCollection& collection, const char* path) {
  runCounters.uniqueLevels++;
  if (runSettings.reportUnique) PrintUniqueLine(t.index + 1, t.e);
  if (runSettings.exportMode > 0 && runSettings.exportWriter && PassesExportFilter(t.level)) {
    ExportUnique(t.level, t.e, t.index, collection, path);
  }
}

}  // namespace

bool MatchLevel(c_SokobanLevel& level, LevelEntry* e, int32_t index,
                c_SokobanCollection& collection, const char* path, LevelTurnState& turn) {
  if (e == nullptr) return false;
  const bool savedAllMatches = runSettings.allMatches;
  Turn t{level, *e, index, turn};
  if (runSettings.checkMode == 'T') t.targets = CountTargets(level);
  bool searching = SearchPair(t, mainRegistry, variantRegistry);
  if (searching && runSettings.secondPass) {
    // Earlier levels of the same file: the first full match ends the walk.
    runSettings.allMatches = false;
    searching = SearchPair(t, fileRegistry, fileVariantRegistry);
  }
  if (!t.matched && !e->variant && !GroupingPass()) ReportUnique(t, collection, path);
  runSettings.allMatches = savedAllMatches;
  return !t.notExamined;
}
