#include "app/walk.h"

#include <string>

#include "app/dot_path.h"
#include "app/level_loop.h"
#include "platform/dir_search.h"

namespace {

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
bool IsExportFile(const ExportTarget& t, const platform::FindData& data) {
  return t.writer != nullptr && t.identityKnown && data.device == t.device && data.inode == t.inode;
}

void Walk(RunContext& run, platform::FolderSearches& searches, const char* path);

// One entry of a search: passed over, entered (a folder) or read (a file).
void ProcessEntry(RunContext& run, platform::FolderSearches& searches, const std::string& prefix,
                  const platform::FindData& data) {
  if ((data.attributes & (platform::kAttrHidden | platform::kAttrSystem)) != 0) return;
  if (IsExportFile(run.exportTarget, data)) return;
  std::string entryPath = prefix + data.name;
  if ((data.attributes & platform::kAttrFolder) == 0) {
    ProcessFile(run, entryPath);
  } else if (data.name != "." && data.name != "..") {
    Walk(run, searches, (entryPath + "\\*.*").c_str());
  }
}

// ProcessPath with the searches open above this folder (to see link loops).
void Walk(RunContext& run, platform::FolderSearches& searches, const char* path) {
  if (RunStopped(run)) return;
  if (path == nullptr) path = "";
  platform::FindData data;
  platform::FindHandle search =
      *path != '\0' ? platform::FindFirst(searches, path, &data) : platform::kInvalidFind;
  if (search == platform::kInvalidFind) {
    run.sink->OnWalk(WalkRecord{WalkEvent::kNoFile, path});
    return;
  }
  const std::string prefix(path, PrefixLength(path));
  run.sink->OnWalk(WalkRecord{WalkEvent::kProcessing, path});
  if (EndsInDotName(path)) {
    // "levels/." or "a/.." names that folder: its search yields only the
    // dot entry, which a walk passes over, so the folder is entered here.
    platform::FindClose(searches, search);
    Walk(run, searches, (std::string(path) + "\\*.*").c_str());
    return;
  }
  do {
    if (RunStopped(run)) break;
    ProcessEntry(run, searches, prefix, data);
  } while (platform::FindNext(searches, search, &data) == 0);
  platform::FindClose(searches, search);
}

}  // namespace

void ProcessPath(RunContext& run, const char* path) {
  platform::FolderSearches searches;
  Walk(run, searches, path);
}
