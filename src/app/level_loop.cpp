#include "app/level_loop.h"

#include <cstdint>

#include "app/read_ahead.h"
#include "collection/collection_reader.h"
#include "collection/level.h"
#include "foundation/counted_string.h"
#include "search/level_registry.h"
#include "search/level_search.h"
#include "search/turn_forms.h"

namespace {

constexpr uint32_t kLevelSlots = 256;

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

// True when the forms made ahead for file serve the run's settings now.
bool FormsServeRun(const ReadAhead* readAhead, const AheadFile* file, const RunContext& run) {
  if (file == nullptr || !readAhead->MakesForms()) return false;
  const SearchSettings& s = run.settings;
  return FormsServe(
      readAhead->Forms(),
      FormSettings{s.checkMode, s.stripMode, s.reportManMoved, s.levelIdentities, s.levelLines},
      AnalysisModeOf(s));
}

// How far ahead of the current level the search starts loading what each
// stage of a registry look reads: the table of a large reference set, and
// its entries, are far larger than the cache, and their misses are where a
// level's time goes. Each stage reads what the stage before loaded.
constexpr uint32_t kLevelDistance = 16;  // the level and its forms' record
constexpr uint32_t kSlotDistance = 12;
constexpr uint32_t kEntryDistance = 6;
constexpr uint32_t kByteDistance = 2;

// One stage of the registry looks that level i of a file read ahead will make.
void PrefetchLook(const RunContext& run, const ReadAhead& readAhead, const AheadFile& file,
                  uint32_t i, PrefetchStage stage) {
  const TurnForms* forms = readAhead.PeekForms(file, i);
  if (forms == nullptr) return;
  PrefetchForm(run.registries.main, forms->main.hash, stage);
  if (run.settings.secondPass) PrefetchForm(run.registries.file, forms->main.hash, stage);
}

void PrefetchLooks(const RunContext& run, const ReadAhead& readAhead, const AheadFile& file,
                   uint32_t i) {
  readAhead.PrefetchLevel(file, i + kLevelDistance);
  PrefetchLook(run, readAhead, file, i + kSlotDistance, PrefetchStage::kSlot);
  PrefetchLook(run, readAhead, file, i + kEntryDistance, PrefetchStage::kEntries);
  PrefetchLook(run, readAhead, file, i + kByteDistance, PrefetchStage::kBytes);
  readAhead.PrefetchFormBytes(file, i + kByteDistance);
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
    record.readError = ahead->readError;
  } else {
    read.pool = &run.levelPool;
    // Room for the levels of most files at once.
    read.Reserve(kLevelSlots);
    const char* source = copyPath != nullptr ? copyPath : path.c_str();
    record.readError = copyError;
    if (copyPath != nullptr || copyError == 0) {
      const int error = ReadCollection(read, source, run.settings.formats);
      if (record.readError == 0) record.readError = error;
    }
  }
  Collection& collection = ahead != nullptr ? *ahead->collection : read;
  for (size_t i = 0; i < collection.diagnostics.size(); ++i) {
    run.sink->OnDiagnostic(DiagnosticRecord{&record, &collection.diagnostics[i], i == 0});
  }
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
  LevelSearch search(run, record, collection, displayName);
  run.sink->OnFileRead(record);
  if (run.progress != nullptr) {
    run.progress->OnFile(displayName.Text(), collection.LevelCount(), &collection.levelMarks,
                         collection.size);
  }
  const bool madeAhead = FormsServeRun(readAhead, ahead, run);
  for (uint32_t i = 0; i < collection.LevelCount(); ++i) {
    if (run.progress != nullptr) run.progress->OnLevel(i);
    const uint8_t* bytes = nullptr;
    const TurnForms* forms = madeAhead ? readAhead->FormsOf(*ahead, i, &bytes) : nullptr;
    if (madeAhead) PrefetchLooks(run, *readAhead, *ahead, i);
    if (!search.AddLevel(*collection.LevelAt(i), forms, bytes)) break;
    // Its turns are over: the records and entries hold what the report
    // needs of it, so its grid goes (its lines and drawing stay). A file
    // read ahead keeps its grids until a worker frees it whole: freed here,
    // memory of the workers' would cost the search's thread their locks.
    if (ahead == nullptr) collection.ReleaseGrid(i);
  }
  run.sink->OnFileLevelsEnd(record);  // before the file read ahead goes
}

}  // namespace

void ProcessFile(RunContext& run, const std::string& path, ReadAhead* readAhead) {
  ProcessFileFrom(run, path, readAhead, nullptr, 0);
}

void ProcessFileCopy(RunContext& run, const std::string& path, const char* copyPath,
                     int copyError) {
  ProcessFileFrom(run, path, nullptr, copyPath, copyError);
}
