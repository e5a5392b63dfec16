#include "app/process_path.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/dot_path.h"
#include "app/messages.h"
#include "app/run_settings.h"
#include "collection/collection_reader.h"
#include "collection/level.h"
#include "foundation/counted_string.h"
#include "platform/dir_search.h"
#include "search/level_entry.h"
#include "search/level_registry.h"
#include "search/matching.h"
#include "search/run_counters.h"

namespace {

constexpr uint32_t kLevelSlots = 256;

// Everything the level loop of one file needs to route its entries.
struct FileContext {
  c_SokobanCollection& collection;
  const char* path;           // full path: opens the file for the export
  CountedString displayName;  // registered as the entries' collection name
  LevelTurnState turn;
};

// Prints one walk message on standard error, after the pending report lines.
void PrintWalkMessage(const char* format, const char* path) {
  std::fflush(stdout);
  std::fprintf(stderr, format, path);
}

// Characters of path up to and including its last '\' or '/'; 0 when none.
size_t PrefixLength(const char* path) {
  size_t length = 0;
  for (size_t i = 0; path[i] != '\0'; ++i) {
    if (path[i] == '\\' || path[i] == '/') length = i + 1;
  }
  return length;
}

// True for the export file itself: read while it grows, its own levels
// would be exported into it without end.
bool IsExportFile(const platform::FindData& data) {
  const RunSettings& s = runSettings;
  return s.exportWriter != nullptr && s.exportIdentityKnown && data.device == s.exportDevice &&
         data.inode == s.exportInode;
}

// The folder pass registers Collections\Easy\a.txt as Easy\a.txt; paths with
// a drive letter and every second-pass path keep their full form.
CountedString DisplayName(const std::string& path) {
  CountedString name(path.c_str());
  size_t cut = path.find('\\');
  if (!runSettings.secondPass && cut != std::string::npos && path.size() > 2 && path[1] != ':') {
    name.Assign(path.c_str() + cut + 1);
  }
  return name;
}

// A new collection file: the unique export must open it afresh.
void ResetCopySource() {
  DumpLines* writer = runSettings.exportWriter.get();
  if (runSettings.exportMode <= 0 || writer == nullptr) return;
  if (writer->sourceLines >= 0) writer->source.Close();
  writer->sourceLines = -1;
}

// Prints the box/goal or the closed message of an invalid level with a man.
void CheckValidity(c_SokobanLevel& level, uint32_t i) {
  int32_t number = static_cast<int32_t>(i) + 1;
  if (level.boxes != level.goals) {
    std::printf(kBoxGoal, number, level.boxes, level.goals, level.firstLine, level.lastLine);
    ++runCounters.boxGoalLevels;
    level.invalid = true;
  } else if (level.notClosed) {
    std::printf(kNotClosed, number, level.firstLine, level.lastLine);
    ++runCounters.notClosedLevels;
    level.invalid = true;
  }
}

// The main turn's entry: counted and checked. Null only when it could not be built.
LevelEntry* BuildMainEntry(c_SokobanLevel& level, uint32_t i, LevelTurnState& turn) {
  ++runCounters.totalLevels;
  turn.duplicateCounted = false;
  LevelEntry* e = BuildRegistryEntry(runSettings.analysis, runSettings.Mode(), level);
  CheckValidity(level, i);
  turn.previousMain = e;
  return e;
}

// The variant turn's entry: built with the man ignored (bit 31 of manPos).
LevelEntry* BuildVariantEntry(c_SokobanLevel& level) {
  level.manPos = static_cast<int32_t>(static_cast<uint32_t>(level.manPos) | 0x80000000u);
  LevelEntry* e = BuildRegistryEntry(runSettings.analysis, runSettings.Mode(), level);
  if (e != nullptr) e->variant = true;
  return e;
}

// Matches e unless the folder pass only builds the reference set; then files it.
void RouteEntry(LevelEntry* e, c_SokobanLevel& level, uint32_t i, FileContext& file) {
  bool examined = false;
  if (runSettings.secondPass || runSettings.checkFolder) {
    examined = MatchLevel(level, e, static_cast<int32_t>(i), file.collection, file.path, file.turn);
  }
  RegisterEntry(e, file.displayName, examined);
}

// One turn of level i (its main turn, or its variant turn when variant is
// set). Returns whether a variant turn of the same level follows.
bool RunLevelTurn(c_SokobanLevel& level, uint32_t i, bool variant, FileContext& file) {
  if (level.manPos <= 0) {
    std::printf(kNoPerson, static_cast<int32_t>(i) + 1, level.firstLine, level.lastLine);
    ++runCounters.noManLevels;
    level.invalid = true;
    return false;
  }
  LevelEntry* e = variant ? BuildVariantEntry(level) : BuildMainEntry(level, i, file.turn);
  if (e == nullptr) return false;
  bool pending = !variant && runSettings.reportManMoved && e->manMoved;
  e->number = static_cast<int32_t>(i) + 1;
  RouteEntry(e, level, i, file);  // e may be gone afterwards
  return pending;
}

void RunLevelLoop(FileContext& file) {
  bool variantPending = false;
  uint32_t i = 0;
  while (i < file.collection.LevelCount()) {
    c_SokobanLevel* level = file.collection.LevelAt(i);
    variantPending = level != nullptr && RunLevelTurn(*level, i, variantPending, file);
    if (!variantPending) ++i;
  }
}

// Reads one collection file and takes its levels through the search.
void ProcessFile(const std::string& path) {
  std::printf(kReading, path.c_str());
  c_SokobanCollection collection;
  // Room for the levels of most files at once: the list grows by a tenth.
  collection.levels.Reserve(kLevelSlots);
  ReadCollection(collection, path.c_str(), runSettings.formats);
  if (collection.binary) {
    std::printf("%s", kBinarySkipped);
    return;
  }
  ResetCopySource();
  std::printf(kLevelCount, collection.LevelCount());
  if (runSettings.secondPass) ClearFileRegistries();
  FileContext file{collection, path.c_str(), DisplayName(path), LevelTurnState{}};
  RunLevelLoop(file);
  if (runSettings.secondPass) ClearFileRegistries();
}

// One entry of a search: passed over, entered (a folder) or read (a file).
void ProcessEntry(const std::string& prefix, const platform::FindData& data) {
  if ((data.attributes & (platform::kAttrHidden | platform::kAttrSystem)) != 0) return;
  if (IsExportFile(data)) return;
  std::string entryPath = prefix + data.name;
  if ((data.attributes & platform::kAttrFolder) == 0) {
    ProcessFile(entryPath);
  } else if (data.name != "." && data.name != "..") {
    ProcessPath((entryPath + "\\*.*").c_str());
  }
}

}  // namespace

void ProcessPath(const char* path) {
  if (path == nullptr) path = "";
  platform::FindData data;
  platform::FindHandle search =
      *path != '\0' ? platform::FindFirst(path, &data) : platform::kInvalidFind;
  if (search == platform::kInvalidFind) {
    PrintWalkMessage(kNoFile, path);
    return;
  }
  const std::string prefix(path, PrefixLength(path));
  PrintWalkMessage(kProcessing, path);
  if (EndsInDotName(path)) {
    // "levels/." or "a/.." names that folder: its search yields only the
    // dot entry, which a walk passes over, so the folder is entered here.
    platform::FindClose(search);
    ProcessPath((std::string(path) + "\\*.*").c_str());
    return;
  }
  do {
    ProcessEntry(prefix, data);
  } while (platform::FindNext(search, &data) == 0);
  platform::FindClose(search);
}
