#include "app/walk.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>

#include "app/dot_path.h"
#include "app/level_loop.h"
#include "platform/dir_search.h"
#include "platform/standard_input.h"

namespace {

// A file or folder after links are followed.
struct Identity {
  uint64_t device;
  uint64_t inode;
  bool operator==(const Identity& o) const { return device == o.device && inode == o.inode; }
};

struct IdentityHash {
  size_t operator()(const Identity& id) const {
    return std::hash<uint64_t>()(id.inode * 1000003u ^ id.device);
  }
};

// Each identity met, with the path it was first reached by.
using SeenPaths = std::unordered_map<Identity, std::string, IdentityHash>;

// One walk (WalkPath): its open searches and what it entered. A folder
// is entered once per walk, so links can neither loop nor fan out; in the
// folder pass a file is read once.
struct Walker {
  WalkVisitor& visitor;
  bool secondPass;
  platform::FolderSearches searches;
  SeenPaths folders;
  SeenPaths files;
};

// Characters of path up to and including its last '\' or '/'; 0 when none.
size_t PrefixLength(const char* path) {
  size_t length = 0;
  for (size_t i = 0; path[i] != '\0'; ++i) {
    if (path[i] == '\\' || path[i] == '/') length = i + 1;
  }
  return length;
}

// True when the part of path after its last separator names one entry: it
// is not empty and holds no wildcard.
bool NamesOneEntry(const char* path) {
  const char* name = path + PrefixLength(path);
  return *name != '\0' && std::strpbrk(name, "*?") == nullptr;
}

// The folder a search lists: the pattern without its name part and the
// separator before it ("." for the working folder).
std::string FolderOfPattern(const char* pattern) {
  size_t length = PrefixLength(pattern);
  if (length == 0) return ".";
  return std::string(pattern, length > 1 ? length - 1 : length);
}

// The errors of a look at an entry that mean there is nothing to read: a
// dangling link, a link loop.
bool NothingThere(int error) {
  return error == ENOENT || error == ENOTDIR || error == ELOOP;
}

void Report(Walker& w, WalkEvent event, const char* path, const char* other = nullptr,
            int error = 0) {
  w.visitor.OnWalk(WalkRecord{event, path, other, error});
}

void Fail(Walker& w, WalkEvent event, const char* path, int error = 0) {
  w.visitor.OnInputFailure();
  Report(w, event, path, nullptr, error);
}

void Walk(Walker& w, const char* path);

// Enters the folder at path (data: its entry) unless this walk entered it before.
void EnterFolder(Walker& w, const std::string& path, const platform::FindData& data) {
  auto seen = w.folders.emplace(Identity{data.device, data.inode}, path);
  if (!seen.second) {
    Report(w, WalkEvent::kSameFolder, path.c_str(), seen.first->second.c_str());
    return;
  }
  Walk(w, (path + "\\*.*").c_str());
}

// Reads the file at path (data: its entry); the folder pass reads a file once.
void ReadFile(Walker& w, const std::string& path, const platform::FindData& data) {
  if (!w.secondPass) {
    auto seen = w.files.emplace(Identity{data.device, data.inode}, path);
    if (!seen.second) {
      Report(w, WalkEvent::kSameFile, path.c_str(), seen.first->second.c_str());
      return;
    }
  }
  w.visitor.OnFile(path);
}

// One entry of a search: passed over, entered (a folder) or read (a file).
// named: the search's pattern names this entry itself (no wildcard), so a
// hidden one is read, and one that is neither file nor folder is reported.
void ProcessEntry(Walker& w, const std::string& prefix, const platform::FindData& data,
                  bool named) {
  if (data.name == "." || data.name == "..") return;
  if ((data.attributes & platform::kAttrHidden) != 0 && !named) return;
  if (w.visitor.Skips(data)) return;
  const std::string entryPath = prefix + data.name;
  if (data.name.find('\\') != std::string::npos) {
    WalkRecord record{WalkEvent::kBackslash, entryPath.c_str()};
    record.nameStart = prefix.size();
    w.visitor.OnWalk(record);
    return;
  }
  if ((data.attributes & platform::kAttrSystem) != 0) {
    if (data.error != 0 && !NothingThere(data.error)) {
      Fail(w, WalkEvent::kCanNotRead, entryPath.c_str(), data.error);
    } else if (named) {
      Fail(w, WalkEvent::kNotRegular, entryPath.c_str());
    }
    return;
  }
  if ((data.attributes & platform::kAttrFolder) != 0) {
    EnterFolder(w, entryPath, data);
  } else {
    ReadFile(w, entryPath, data);
  }
}

// The whole search of path into listing: every entry, with its attributes.
void Search(Walker& w, const char* path, WalkListing& listing) {
  listing.pattern = path;
  platform::FindData data;
  platform::FindHandle search = *path != '\0'
                                    ? platform::FindFirst(w.searches, path, &data, &listing.error)
                                    : platform::kInvalidFind;
  listing.found = search != platform::kInvalidFind;
  if (!listing.found) return;
  do {
    listing.entries.push_back(std::move(data));
  } while (platform::FindNext(w.searches, search, &data) == 0);
  platform::FindClose(w.searches, search);
}

// The search of one path or folder pattern, each entry it yields processed.
// The search is whole before its first entry is looked at, so that a walk
// of the same paths on another thread can take it as it is.
void Walk(Walker& w, const char* path) {
  if (w.visitor.Stopped()) return;
  if (path == nullptr) path = "";
  WalkListing listing;
  if (!w.visitor.ListingOf(path, listing)) {
    Search(w, path, listing);
    w.visitor.OnListing(listing);
  }
  if (!listing.found) {
    if (listing.error == 0) {
      Fail(w, WalkEvent::kNoFile, path);
    } else {
      const std::string shown = NamesOneEntry(path) ? std::string(path) : FolderOfPattern(path);
      Fail(w, WalkEvent::kCanNotRead, shown.c_str(), listing.error);
    }
    return;
  }
  const std::string prefix(path, PrefixLength(path));
  Report(w, WalkEvent::kProcessing, path);
  if (EndsInDotName(path)) {
    // "levels/." or "a/.." names that folder: its search yields only the
    // dot entry, which a walk passes over, so the folder is entered here.
    EnterFolder(w, path, listing.entries.front());
    return;
  }
  const bool named = NamesOneEntry(path);
  for (const platform::FindData& data : listing.entries) {
    if (w.visitor.Stopped()) break;
    ProcessEntry(w, prefix, data, named);
  }
}

// The run's walk: files read through the level loop, messages to the sink.
class RunWalk : public WalkVisitor {
 public:
  RunWalk(RunContext& run, ReadAhead* ahead, ListingSource* listings)
      : run_(run), ahead_(ahead), listings_(listings) {}
  bool Stopped() override { return RunStopped(run_); }
  void OnWalk(const WalkRecord& walk) override { run_.sink->OnWalk(walk); }
  void OnInputFailure() override { ++run_.inputFailures; }
  bool Skips(const platform::FindData& data) override {
    return IsExportFile(run_.exportTarget, data) || IsWrittenFile(run_.htmlFile, data);
  }
  void OnFile(const std::string& path) override { ProcessFile(run_, path, ahead_); }
  bool ListingOf(const std::string& pattern, WalkListing& out) override {
    return listings_ != nullptr && listings_->TakeListing(pattern, out);
  }

 private:
  RunContext& run_;
  ReadAhead* ahead_;
  ListingSource* listings_;
};

}  // namespace

void ProcessStandardInput(RunContext& run) {
  if (RunStopped(run)) return;
  run.sink->OnWalk(WalkRecord{WalkEvent::kProcessing, kStandardInputName});
  platform::StandardInputCopy copy;
  const int error = copy.Take();
  const char* copyPath = copy.Path().empty() ? nullptr : copy.Path().c_str();
  ProcessFileCopy(run, kStandardInputName, copyPath, error);
}

bool IsExportFile(const ExportTarget& t, const platform::FindData& data) {
  return t.writer != nullptr && t.identityKnown && data.device == t.device && data.inode == t.inode;
}

bool IsWrittenFile(const WrittenFile& f, const platform::FindData& data) {
  return f.known && data.device == f.device && data.inode == f.inode;
}

void WalkPath(WalkVisitor& visitor, bool secondPass, const char* path) {
  Walker walker{visitor, secondPass, {}, {}, {}};
  Walk(walker, path);
}

void ProcessPath(RunContext& run, const char* path, ReadAhead* ahead, ListingSource* listings) {
  RunWalk walk(run, ahead, listings);
  WalkPath(walk, run.settings.secondPass, path);
}
