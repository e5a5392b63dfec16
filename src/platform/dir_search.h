// Directory search over a path pattern with '*' and '?' (find first / next /
// close). Entries come in strcmp order of their names; see README.md here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

constexpr uint32_t kAttrHidden = 0x02;  // name begins with '.'
constexpr uint32_t kAttrSystem = 0x04;  // not a regular file nor a folder, or unreadable
constexpr uint32_t kAttrFolder = 0x10;  // a directory, or a link to one

struct FindData {
  uint32_t attributes = 0;
  std::string name;     // bare entry name, no folder
  uint64_t device = 0;  // identity of the entry after following links
  uint64_t inode = 0;   // (0, 0 when it could not be read)
  int error = 0;        // errno when its attributes could not be read (then system)
  int64_t size = -1;    // the size of a regular file, as the search found it; else -1
};

using FindHandle = intptr_t;
constexpr FindHandle kInvalidFind = -1;

struct FolderSearch;  // one open search; defined by the platform's code

// The open searches of one walk. Owned by the walk; handles index into it.
// Folders reached twice (links) are the walk's business: it compares the
// identities of the folders it enters.
struct FolderSearches {
  FolderSearches();
  FolderSearches(const FolderSearches&) = delete;
  FolderSearches& operator=(const FolderSearches&) = delete;
  ~FolderSearches();

  std::vector<std::unique_ptr<FolderSearch>> open;  // a closed slot is null
};

// Starts a search in searches; fills data with the first entry. kInvalidFind
// when the pattern matches nothing or its folder cannot be listed; error
// (when given) is then the errno of the failure, 0 for "no such entry".
FindHandle FindFirst(FolderSearches& searches, const char* pattern, FindData* data,
                     int* error = nullptr);
// Next entry into data; nonzero when there is no further entry.
int FindNext(FolderSearches& searches, FindHandle handle, FindData* data);
void FindClose(FolderSearches& searches, FindHandle handle);

}  // namespace platform
