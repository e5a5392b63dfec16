#include "app/level_loop.h"

#include <cstdint>
#include <cstdio>

#include "app/read_ahead.h"
#include "collection/cells.h"
#include "collection/collection_reader.h"
#include "collection/level.h"
#include "foundation/counted_string.h"
#include "search/export.h"
#include "search/input_messages.h"
#include "search/level_entry.h"
#include "search/level_registry.h"
#include "search/level_verdict.h"
#include "search/matching.h"
#include "search/turn_forms.h"

namespace {

constexpr uint32_t kLevelSlots = 256;

// Everything the level loop of one file needs to route its entries.
struct FileContext {
  RunContext& run;
  Collection& collection;
  const FileRecord& record;   // record.path opens the file for the export
  CountedString displayName;  // registered as the entries' collection name
  LevelTurnState turn;
  // The file as read ahead, with its levels' forms, when those serve the
  // run's current settings; else null (the loop builds each form).
  AheadFile* ahead = nullptr;
  ReadAhead* readAhead = nullptr;
  const TurnForms* forms = nullptr;  // the current level's, when made ahead
  const uint8_t* formBytes = nullptr;
};

// The folder pass registers Collections\Easy\a.txt as Easy\a.txt; paths with
// a drive letter and every second-pass path keep their full form.
CountedString DisplayName(const std::string& path, bool secondPass) {
  CountedString name(path.c_str());
  size_t cut = path.find('\\');
  if (!secondPass && cut != std::string::npos && path.size() > 2 && path[1] != ':') {
    name.Assign(path.c_str() + cut + 1);
  }
  return name;
}

// Judges a level with a man whose main entry was just built: counted,
// marked invalid when it has a problem, sent.
void JudgeBuiltLevel(FileContext& file, Level& level, const LevelEntry* e, int32_t number,
                     const IdJob* idJob) {
  const LevelProblem problem = JudgeLevel(level);
  if (problem != LevelProblem::kNone) level.invalid = true;
  CountProblem(file.run.counters, problem);
  LevelRecord record = RecordOfLevel(file.record, level, e, number, problem);
  record.idJob = idJob;
  if (file.run.settings.solutions) record.solutions = &file.run.solutions.Current();
  file.run.sink->OnLevelJudged(record);
}

// The default mode builds the entry from the cells as drawn, so the ids come
// from its form; any other mode strips or reduces, so they come first.
bool IdsFromEntry(const SearchSettings& s) {
  return s.stripMode == StripMode::kNone && s.checkMode == CheckMode::kDefault;
}

FormSettings FormSettingsOf(const SearchSettings& s) {
  return FormSettings{s.checkMode, s.stripMode, s.reportManMoved};
}

// The form the read-ahead made for this turn of the current level, when it
// made one under the settings the run has now; else null.
const TurnForm* FormMadeAhead(const FileContext& file, bool variant) {
  if (file.forms == nullptr) return nullptr;
  const RunContext& run = file.run;
  if (!FormsServe(file.readAhead->Forms(), FormSettingsOf(run.settings),
                  AnalysisModeOf(run.settings))) {
    return nullptr;
  }
  if (!variant) return &file.forms->main;
  return file.forms->hasVariant ? &file.forms->variant : nullptr;
}

LevelEntry* BuildEntryOfTurn(FileContext& file, Level& level) {
  RunContext& run = file.run;
  const TurnForm* form = FormMadeAhead(file, IsVariantTurn(level.manPos));
  if (form != nullptr) {
    return BuildRegistryEntryFromForm(run.registries, run.settings.secondPass,
                                      run.settings.stripMode, *form, file.formBytes, level);
  }
  return BuildRegistryEntry(run.registries, run.settings.secondPass, run.analysis,
                            AnalysisModeOf(run.settings), run.settings.stripMode, level);
}

// The main turn's entry: counted and judged. Null only when it could not be built.
LevelEntry* BuildMainEntry(FileContext& file, Level& level, int32_t number) {
  RunContext& run = file.run;
  ++run.counters.totalLevels;
  file.turn.duplicateCounted = false;
  const bool identify = run.settings.levelIdentities;
  const bool keepDrawn = identify || run.settings.levelDrawings;
  IdJob& job = run.idJob;  // its buffers keep their room
  job.hasLevel = false;
  job.hasForm = false;
  if (keepDrawn && !IdsFromEntry(run.settings)) TakeDrawnLevel(level, job);
  if (run.near != nullptr && !IdsFromEntry(run.settings)) run.near->TakeDrawn(level);
  // Replayed on the cells as read: -b and -t strip them in the build.
  if (run.settings.solutions) run.solutions.CheckLevel(level, run.counters);
  LevelEntry* e = BuildEntryOfTurn(file, level);
  if (identify && e != nullptr && IdsFromEntry(run.settings)) {
    TakeDrawnLevel(level, job);
    TakeBuiltForm(*e, job);
  }
  JudgeBuiltLevel(file, level, e, number, keepDrawn ? &job : nullptr);
  if (run.near != nullptr && e != nullptr && !level.invalid) {
    run.near->AddLevel(file.record, level, *e, number);
  }
  file.turn.previousMain = e;
  return e;
}

// The variant turn's entry: built with the man ignored (the variant bit of manPos).
LevelEntry* BuildVariantEntry(FileContext& file, Level& level) {
  level.manPos |= kVariantManBit;
  LevelEntry* e = BuildEntryOfTurn(file, level);
  if (e != nullptr) e->variant = true;
  return e;
}

// Matches e unless the folder pass only builds the reference set; then files it.
void RouteEntry(FileContext& file, LevelEntry* e, Level& level, uint32_t i) {
  RunContext& run = file.run;
  const bool secondPass = run.settings.secondPass;
  bool examined = false;
  if (secondPass || run.settings.checkFolder) {
    examined =
        MatchLevel(run, level, e, static_cast<int32_t>(i), file.collection, file.record, file.turn);
  }
  RegisterEntry(run.registries, secondPass, e, file.displayName, examined);
}

// One turn of level i (its main turn, or its variant turn when variant is
// set). Returns whether a variant turn of the same level follows.
bool RunLevelTurn(FileContext& file, Level& level, uint32_t i, bool variant) {
  RunContext& run = file.run;
  const int32_t number = static_cast<int32_t>(i) + 1;
  if (level.refusedCells != 0) {
    // Its grid was not built: an input that could not be read whole.
    CountProblem(run.counters, LevelProblem::kTooLarge);
    level.invalid = true;
    ++run.inputFailures;
    run.sink->OnLevelJudged(
        RecordOfLevel(file.record, level, nullptr, number, LevelProblem::kTooLarge));
    return false;
  }
  if (level.manPos <= 0) {
    CountProblem(run.counters, LevelProblem::kNoMan);
    level.invalid = true;
    LevelRecord record = RecordOfLevel(file.record, level, nullptr, number, LevelProblem::kNoMan);
    if (run.settings.solutions) {
      run.solutions.CheckLevel(level, run.counters);
      record.solutions = &run.solutions.Current();
    }
    run.sink->OnLevelJudged(record);
    return false;
  }
  LevelEntry* e = variant ? BuildVariantEntry(file, level) : BuildMainEntry(file, level, number);
  if (e == nullptr) return false;
  bool pending = !variant && run.settings.reportManMoved && e->manMoved;
  e->number = number;
  if (!variant && run.settings.solutions) {
    run.solutions.Remember(level, *e, !run.settings.secondPass,
                           run.settings.exportMode == ExportMode::kDuplicates);
  }
  RouteEntry(file, e, level, i);  // e may be gone afterwards
  return pending;
}

void RunLevelLoop(FileContext& file) {
  bool variantPending = false;
  uint32_t i = 0;
  while (i < file.collection.LevelCount() && !RunStopped(file.run)) {
    Level* level = file.collection.LevelAt(i);
    if (file.ahead != nullptr && !variantPending) {
      file.forms = file.readAhead->FormsOf(*file.ahead, i, &file.formBytes);
    }
    variantPending = level != nullptr && RunLevelTurn(file, *level, i, variantPending);
    if (variantPending) continue;
    // Its turns are over: the records and entries hold what the report
    // needs of it, so its grid goes (its lines and drawing stay).
    if (level != nullptr) level->cells.reset();
    ++i;
  }
}

// ProcessFile, reading the file at copyPath when it is set (see ProcessFileCopy).
void ProcessFileFrom(RunContext& run, const std::string& path, ReadAhead* readAhead,
                     const char* copyPath, int copyError) {
  const bool secondPass = run.settings.secondPass;
  const CountedString displayName = DisplayName(path, secondPass);
  FileRecord record{path.c_str(), displayName.Text(), secondPass};
  record.copyPath = copyPath;
  run.sink->OnFileStart(record);
  AheadFile* ahead = readAhead != nullptr ? readAhead->Take(path, run.settings.formats) : nullptr;
  // A file read ahead is given back once its levels are through.
  struct Release {
    ReadAhead* readAhead;
    AheadFile* file;
    ~Release() {
      if (file != nullptr) readAhead->Release(file);
    }
  } release{readAhead, ahead};
  Collection read;
  if (ahead != nullptr) {
    ahead->log.ReplayTo(*run.messages);
    record.readError = ahead->readError;
  } else {
    read.pool = &run.levelPool;
    // Room for the levels of most files at once.
    read.Reserve(kLevelSlots);
    // On a terminal the reader's reports name the file without its control characters.
    const std::string shown = run.messagesOnTerminal ? ShownOnTerminal(path.c_str()) : path;
    const char* source = copyPath != nullptr ? copyPath : path.c_str();
    record.readError = copyError;
    if (copyPath != nullptr || copyError == 0) {
      const int error =
          ReadCollection(read, source, *run.messages, run.settings.formats, shown.c_str());
      if (record.readError == 0) record.readError = error;
    }
  }
  Collection& collection = ahead != nullptr ? *ahead->collection : read;
  record.binary = collection.binary;
  record.levels = collection.LevelCount();
  if (!collection.xmlFault.empty()) {
    record.xmlFault = collection.xmlFault.c_str();
    record.xmlFaultLine = collection.xmlFaultLine;
  }
  if (!collection.rootElement.empty() && collection.rootElement != "SokobanLevels") {
    record.otherRoot = collection.rootElement.c_str();
  }
  if (record.readError != 0 || record.xmlFault != nullptr) ++run.inputFailures;
  if (collection.binary) {
    run.sink->OnFileRead(record);
    return;
  }
  ResetCopySource(run);
  if (!secondPass) NoteFolderLevels(run, displayName.Text(), collection);
  run.sink->OnFileRead(record);
  if (secondPass) ClearFileRegistries(run.registries);
  run.solutions.ForgetFile();
  FileContext file{run, collection, record, displayName, LevelTurnState{}};
  if (ahead != nullptr && readAhead->MakesForms()) {
    file.ahead = ahead;
    file.readAhead = readAhead;
  }
  RunLevelLoop(file);
  if (secondPass) ClearFileRegistries(run.registries);
}

}  // namespace

void ProcessFile(RunContext& run, const std::string& path, ReadAhead* readAhead) {
  ProcessFileFrom(run, path, readAhead, nullptr, 0);
}

void ProcessFileCopy(RunContext& run, const std::string& path, const char* copyPath,
                     int copyError) {
  ProcessFileFrom(run, path, nullptr, copyPath, copyError);
}
