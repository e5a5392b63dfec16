#include "search/matching.h"

#include "analysis/transform_names.h"
#include "search/export.h"
#include "search/groups.h"
#include "search/level_registry.h"
#include "search/pair_marks.h"

namespace {

// State of one turn (one call) of MatchLevel.
struct Turn {
  RunContext& run;
  const MatchSubject& subject;
  const Level& level;
  LevelEntry& e;
  int32_t index;
  const FileRecord& file;
  LevelTurnState& state;
  uint32_t targets = 0;
  bool matched = false;      // a pair was reported
  bool lineStarted = false;  // a duplicate line of this turn was begun
  bool notExamined = true;   // no candidate examined yet
};

// What examining one candidate decides for the search.
enum class Outcome { kNextCandidate, kEndWalk, kEndSearch };

bool PassesExport(const Turn& t) {
  return PassesExportFilter(t.run.settings, t.level, t.subject.form.counts, t.state.problem);
}

bool GroupingPass(const SearchSettings& s) {
  return !s.secondPass && s.reducedReport;
}

// Sends one pair; a listed one counts the level as a duplicate and marks
// it (-l also exports the candidate's level).
void ReportPair(Turn& t, const LevelEntry& candidate, const PairMark& m, bool listed) {
  RunContext& run = t.run;
  int32_t duplicateNumber = 0;
  if (listed) {
    if (!t.state.duplicateCounted) duplicateNumber = ++run.counters.duplicateLevels;
    t.state.duplicateCounted = true;
    t.e.mark = m.character;
  }
  const PairRecord record{&t.file,
                          t.index + 1,
                          t.e.firstLine,
                          t.e.lastLine,
                          t.e.freeBoxes,
                          duplicateNumber,
                          t.lineStarted,
                          listed,
                          t.e.variant,
                          m.character,
                          m.text,
                          candidate.collectionName.IsEmpty() ? nullptr : NameOf(candidate),
                          candidate.number,
                          candidate.firstLine,
                          candidate.lastLine,
                          TransformBetween(t.e.NormTransform(), candidate.NormTransform())};
  run.sink->OnPair(record);
  if (run.near != nullptr) {
    run.near->NotePair(t.file, record.number, record.candidateName, record.candidateNumber);
  }
  if (listed && !candidate.collectionName.IsEmpty() &&
      run.settings.exportMode == ExportMode::kDuplicates && run.exportTarget.writer &&
      PassesExport(t)) {
    ExportDuplicate(run, candidate, t.e, t.index);
  }
}

// Marks the pair (candidate, E); reports, groups or passes it over.
Outcome Examine(Turn& t, LevelEntry& candidate, bool fromVariants, bool allMatches) {
  if (&candidate == t.state.previousMain) return Outcome::kNextCandidate;
  t.notExamined = false;
  const SearchSettings& s = t.run.settings;
  const PairMark m = ClassifyPair(s, t.level, t.subject.form, t.e, candidate, t.targets);
  if (!m.reported) return Outcome::kNextCandidate;
  t.matched = true;
  if (GroupingPass(s)) {
    JoinGroup(t.run, candidate, fromVariants, t.e, m.character);
    if (t.run.near != nullptr) {
      t.run.near->NotePair(t.file, t.index + 1, NameOf(candidate), candidate.number);
    }
    return Outcome::kEndSearch;
  }
  ReportPair(t, candidate, m, s.showDuplicates);
  t.lineStarted = true;
  if (m.full && !allMatches) return Outcome::kEndWalk;
  return Outcome::kNextCandidate;
}

// Walks the entries equal to E in one registry pair, oldest first, main
// entries before variants; allMatches: a full match does not end the walk.
// False when a group was joined (search over).
bool SearchPair(Turn& t, const LevelRegistry& mains, const LevelRegistry& variants,
                bool allMatches) {
  if (t.e.variant && t.state.previousMain && t.state.previousMain->mark != 0) return true;
  bool fromVariants = false;
  // The walk goes on from the hit even when a group head is tried first.
  LevelEntry* hit = FindEqual(mains, &t.e, t.subject.hash, FindWhich::kFirst);
  LevelEntry* candidate = hit;
  if (hit != nullptr) {
    if (GroupingPass(t.run.settings) && t.run.settings.reportManMoved) {
      candidate = GroupHeadOf(t.run.registries, hit);
    }
  } else {
    if (!t.notExamined) return true;
    hit = FindEqual(variants, &t.e, t.subject.hash, FindWhich::kFirst);
    if (hit == nullptr) return true;
    fromVariants = true;
    candidate = hit;
  }
  for (;;) {
    const Outcome o = Examine(t, *candidate, fromVariants, allMatches);
    if (o == Outcome::kEndSearch) return false;
    if (o == Outcome::kEndWalk) return true;
    hit = hit->nextEqual;
    if (hit == nullptr) return true;
    candidate = hit;
  }
}

// No pair reported: count, send and export the level as unique.
void ReportUnique(Turn& t, const Collection& collection) {
  RunContext& run = t.run;
  run.counters.uniqueLevels++;
  const UniqueRecord record{&t.file,      t.index + 1,   t.e.firstLine,
                            t.e.lastLine, t.e.freeBoxes, run.settings.reportUnique};
  run.sink->OnUnique(record);
  if (ExportsUnique(run.settings.exportMode) && run.exportTarget.writer && PassesExport(t)) {
    ExportUnique(run, t.e, t.index, collection, t.file);
  }
}

// --solutions: every earlier level of the same normal form (the folder's
// and, in the second pass, this file's) whose man can walk to this level's
// gives it its solutions that solve here, whatever pairs were reported.
// The default comparison only: the other modes change what is compared.
void CarrySolutions(RunContext& run, const Level& level, const NormalForm& form,
                    const LevelEntry& e, uint32_t hash) {
  const SearchSettings& s = run.settings;
  if (s.stripMode == StripMode::kNone && s.checkMode == CheckMode::kDefault &&
      !run.solutions.NothingKept()) {
    const Registries& r = run.registries;
    for (const LevelRegistry* registry : {&r.main, &r.file}) {
      if (registry == &r.file && !s.secondPass) break;
      for (const LevelEntry* c = FindEqual(*registry, &e, hash, FindWhich::kFirst); c != nullptr;
           c = c->nextEqual) {
        if (c != &e) run.solutions.Carry(level, form, *c, run.counters);
      }
    }
  }
  run.sink->OnCarried(run.solutions.Current());
}

}  // namespace

bool MatchLevel(RunContext& run, const MatchSubject& subject, LevelEntry* e, LevelTurnState& turn) {
  if (e == nullptr) return false;
  const SearchSettings& s = run.settings;
  Turn t{run, subject, subject.level, *e, subject.index, subject.file, turn};
  if (s.checkMode == CheckMode::kTargets) t.targets = CountTargets(subject.level, s.stripMode);
  const Registries& r = run.registries;
  if (SearchPair(t, r.main, r.variant, s.allMatches) && s.secondPass) {
    // Earlier levels of the same file: the first full match ends the walk.
    SearchPair(t, r.file, r.fileVariant, false);
  }
  if (!t.matched && !e->variant && !GroupingPass(s)) ReportUnique(t, subject.collection);
  if (s.solutions && !e->variant)
    CarrySolutions(run, subject.level, subject.form, *e, subject.hash);
  return !t.notExamined;
}
