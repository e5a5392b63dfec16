#include "search/level_search.h"

#include <cassert>

#include "analysis/scratch_limit.h"
#include "search/export.h"
#include "search/level_identity.h"
#include "search/level_registry.h"
#include "search/level_verdict.h"

namespace {

// The default mode builds the entry from the cells as drawn, so the ids come
// from its form; any other mode strips or reduces, so the workers build the
// default form from the cells.
bool IdsFromEntry(const SearchSettings& s) {
  return s.stripMode == StripMode::kNone && s.checkMode == CheckMode::kDefault;
}

}  // namespace

LevelSearch::LevelSearch(RunContext& run, const FileRecord& file, const Collection& collection,
                         const CountedString& displayName)
    : run_(run),
      file_(file),
      collection_(collection),
      displayName_(displayName),
      mode_(AnalysisModeOf(run.settings)) {
  ResetCopySource(run_);
  if (!run_.settings.secondPass) NoteFolderLevels(run_, displayName.Text(), collection);
  if (run_.settings.secondPass) ClearFileRegistries(run_.registries);
  run_.solutions.ForgetFile();
}

LevelSearch::~LevelSearch() {
  if (run_.settings.secondPass) ClearFileRegistries(run_.registries);
}

bool LevelSearch::AddLevel(const Level& level, const TurnForms* ahead, const uint8_t* bytes) {
  if (RunStopped(run_)) return false;
  const uint32_t index = next_++;
  assert(collection_.LevelAt(index) == &level);
  if (!RunTurn(level, index, LevelTurn::kMain, ahead, bytes)) return true;
  if (RunStopped(run_)) return false;
  RunTurn(level, index, LevelTurn::kManMoved, ahead, bytes);
  return true;
}

bool LevelSearch::RunTurn(const Level& level, uint32_t index, LevelTurn turn,
                          const TurnForms* ahead, const uint8_t* bytes) {
  const int32_t number = static_cast<int32_t>(index) + 1;
  const bool solutions = run_.settings.solutions;
  if (level.refusedCells != 0) {
    // Its grid was not built: an input that could not be read whole.
    CountProblem(run_.counters, LevelProblem::kTooLarge);
    turn_.problem = LevelProblem::kTooLarge;
    ++run_.inputFailures;
    run_.sink->OnLevelJudged(RecordOfLevel(file_, level, nullptr, nullptr, number, LevelCounts{},
                                           LevelProblem::kTooLarge));
    return false;
  }
  if (level.manPos <= 0) {
    CountProblem(run_.counters, LevelProblem::kNoMan);
    turn_.problem = LevelProblem::kNoMan;
    LevelRecord record =
        RecordOfLevel(file_, level, nullptr, nullptr, number, LevelCounts{}, LevelProblem::kNoMan);
    if (solutions) {
      run_.solutions.CheckLevel(level, run_.counters);
      record.solutions = &run_.solutions.Current();
    }
    run_.sink->OnLevelJudged(record);
    return false;
  }
  // Replayed on the cells as read, before the records of the turn.
  if (solutions && turn == LevelTurn::kMain) run_.solutions.CheckLevel(level, run_.counters);
  const TurnForm* made = ahead == nullptr           ? nullptr
                         : turn == LevelTurn::kMain ? &ahead->main
                         : ahead->hasVariant        ? &ahead->variant
                                                    : nullptr;
  if (made != nullptr) {
    FormOfTurn(*made, bytes, aheadForm_);
    // The level's identity, made with its main turn's form.
    const TurnForms* identity = turn == LevelTurn::kMain && ahead->hasIdentity ? ahead : nullptr;
    const bool manMovedTurn = SearchTurn(level, index, turn, aheadForm_, made, identity, bytes);
    // A huge level's form is not kept until the next one.
    if (aheadForm_.encoding.capacity() > kKeptScratchBytes) aheadForm_.encoding = {};
    return manMovedTurn;
  }
  return SearchTurn(level, index, turn, Analyze(level, mode_, run_.analysis, turn), nullptr,
                    nullptr, nullptr);
}

bool LevelSearch::SearchTurn(const Level& level, uint32_t index, LevelTurn turn,
                             const NormalForm& form, const TurnForm* made,
                             const TurnForms* identity, const uint8_t* bytes) {
  const int32_t number = static_cast<int32_t>(index) + 1;
  KeepScratchSmall(run_.analysis, int64_t{level.width} * level.height);
  SendDumps(level, form, number);
  LevelEntry* e = turn == LevelTurn::kMain
                      ? BuildMainEntry(level, form, number, identity, bytes)
                      : BuildRegistryEntry(run_.registries, run_.settings.secondPass, level, form,
                                           LevelTurn::kManMoved);
  if (e == nullptr) return false;
  // The hash made ahead is the entry's unless the entry could not keep its form.
  const uint32_t hash = made != nullptr && e->normSize == made->size ? made->hash : HashForm(e);
  const bool manMovedTurn = turn == LevelTurn::kMain && run_.settings.reportManMoved && e->manMoved;
  e->number = number;
  if (run_.settings.solutions && turn == LevelTurn::kMain) {
    run_.solutions.Remember(level, form, *e, !run_.settings.secondPass,
                            run_.settings.exportMode == ExportMode::kDuplicates);
  }
  Route(e, hash, level, index, form);  // e may be gone afterwards
  return manMovedTurn;
}

// The main turn's entry: counted and judged. Null only when it could not be
// built. ahead: the level's identity made with its forms, if any (bytes:
// their store).
LevelEntry* LevelSearch::BuildMainEntry(const Level& level, const NormalForm& form, int32_t number,
                                        const TurnForms* ahead, const uint8_t* bytes) {
  RunContext& run = run_;
  ++run.counters.totalLevels;
  turn_.duplicateCounted = false;
  LevelEntry* e =
      BuildRegistryEntry(run.registries, run.settings.secondPass, level, form, LevelTurn::kMain);
  const bool identify = run.settings.levelIdentities;
  const bool keepDrawn = identify || run.settings.levelDrawings;
  IdJob& job = run.idJob;  // its buffers keep their room
  job.hasLevel = false;
  job.hasForm = false;
  const bool fromEntry = IdsFromEntry(run.settings);
  const LevelProblem problem = JudgeLevel(form.counts);
  // The reports show no identities of an invalid level: none are made.
  const bool shown = problem == LevelProblem::kNone || run.settings.levelDrawings;
  if (ahead == nullptr && keepDrawn && !fromEntry && shown) TakeDrawnLevel(level, job);
  if (ahead == nullptr && identify && e != nullptr && fromEntry && shown) {
    TakeDrawnLevel(level, job);
    TakeBuiltForm(*e, job);
  }
  turn_.problem = problem;
  CountProblem(run.counters, problem);
  LevelRecord record = RecordOfLevel(file_, level, e, &form, number, form.counts, problem);
  if (ahead == nullptr) {
    record.idJob = keepDrawn ? &job : nullptr;
  } else if (e != nullptr || !fromEntry) {
    record.madeIdentity = &ahead->identity;
    record.madeStore = bytes;
    if (ahead->line.made) record.linePieces = &ahead->line;
  } else {
    record.idJob = &job;  // no entry, so no form to identify (as a job taken without one)
  }
  if (run.settings.solutions) record.solutions = &run.solutions.Current();
  run.sink->OnLevelJudged(record);
  // The sinks took their copies: a huge level's is not kept until the next level.
  if (job.cells.capacity() > kKeptScratchBytes || job.form.capacity() > kKeptScratchBytes) {
    job = IdJob();
  }
  if (run.near != nullptr && e != nullptr && problem == LevelProblem::kNone) {
    run.near->AddLevel(file_, level, form, *e, number);
  }
  turn_.previousMain = e;
  return e;
}

void LevelSearch::SendDumps(const Level& level, const NormalForm& form, int32_t number) {
  for (const LevelDump& dump : form.dumps) {
    run_.sink->OnDump(DumpRecord{&file_, number, level.firstLine, level.lastLine, &dump});
  }
}

// Matches e unless the folder pass only builds the reference set; then files it.
void LevelSearch::Route(LevelEntry* e, uint32_t hash, const Level& level, uint32_t index,
                        const NormalForm& form) {
  const bool secondPass = run_.settings.secondPass;
  bool examined = false;
  if (secondPass || run_.settings.checkFolder) {
    const MatchSubject subject{level, static_cast<int32_t>(index), collection_, file_, form, hash};
    examined = MatchLevel(run_, subject, e, turn_);
  }
  RegisterEntry(run_.registries, secondPass, e, hash, displayName_, examined);
}
