#include "app/walk.h"

#include <string>

#include "app/dot_path.h"
#include "app/level_loop.h"

namespace {

// Characters of path up to and including its last '\' or '/'; 0 when none.
size_t PrefixLength(const char* path) {
  size_t length = 0;
  for (size_t i = 0; path[i] != '\0'; ++i) {
    if (path[i] == '\\' || path[i] == '/') length = i + 1;
  }
  return length;
}

void Walk(WalkVisitor& visitor, platform::FolderSearches& searches, const char* path);

// One entry of a search: passed over, entered (a folder) or read (a file).
void ProcessEntry(WalkVisitor& visitor, platform::FolderSearches& searches,
                  const std::string& prefix, const platform::FindData& data) {
  if ((data.attributes & (platform::kAttrHidden | platform::kAttrSystem)) != 0) return;
  if (visitor.Skips(data)) return;
  std::string entryPath = prefix + data.name;
  if ((data.attributes & platform::kAttrFolder) == 0) {
    visitor.OnFile(entryPath);
  } else if (data.name != "." && data.name != "..") {
    Walk(visitor, searches, (entryPath + "\\*.*").c_str());
  }
}

// WalkPath with the searches open above this folder (to see link loops).
void Walk(WalkVisitor& visitor, platform::FolderSearches& searches, const char* path) {
  if (visitor.Stopped()) return;
  if (path == nullptr) path = "";
  platform::FindData data;
  platform::FindHandle search =
      *path != '\0' ? platform::FindFirst(searches, path, &data) : platform::kInvalidFind;
  if (search == platform::kInvalidFind) {
    visitor.OnWalk(WalkRecord{WalkEvent::kNoFile, path});
    return;
  }
  const std::string prefix(path, PrefixLength(path));
  visitor.OnWalk(WalkRecord{WalkEvent::kProcessing, path});
  if (EndsInDotName(path)) {
    // "levels/." or "a/.." names that folder: its search yields only the
    // dot entry, which a walk passes over, so the folder is entered here.
    platform::FindClose(searches, search);
    Walk(visitor, searches, (std::string(path) + "\\*.*").c_str());
    return;
  }
  do {
    if (visitor.Stopped()) break;
    ProcessEntry(visitor, searches, prefix, data);
  } while (platform::FindNext(searches, search, &data) == 0);
  platform::FindClose(searches, search);
}

// The run's walk: files read through the level loop, messages to the sink.
class RunWalk : public WalkVisitor {
 public:
  RunWalk(RunContext& run, ReadAhead* ahead) : run_(run), ahead_(ahead) {}
  bool Stopped() override { return RunStopped(run_); }
  void OnWalk(const WalkRecord& walk) override { run_.sink->OnWalk(walk); }
  bool Skips(const platform::FindData& data) override {
    return IsExportFile(run_.exportTarget, data);
  }
  void OnFile(const std::string& path) override { ProcessFile(run_, path, ahead_); }

 private:
  RunContext& run_;
  ReadAhead* ahead_;
};

}  // namespace

bool IsExportFile(const ExportTarget& t, const platform::FindData& data) {
  return t.writer != nullptr && t.identityKnown && data.device == t.device && data.inode == t.inode;
}

void WalkPath(WalkVisitor& visitor, const char* path) {
  platform::FolderSearches searches;
  Walk(visitor, searches, path);
}

void ProcessPath(RunContext& run, const char* path, ReadAhead* ahead) {
  RunWalk walk(run, ahead);
  WalkPath(walk, path);
}
