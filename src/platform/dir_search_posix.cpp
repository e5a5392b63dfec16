// POSIX directory search: a pattern is split at its last separator into a
// folder and a name pattern; matching entries are listed once, sorted by
// strcmp, and their attributes are worked out as each one is delivered.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/dir_search.h"
#include "platform/file.h"

namespace platform {

struct FolderSearch {
  std::string folder;  // native, ends with '/'; empty for the working folder
  std::vector<std::string> names;
  size_t next = 0;
};

FolderSearches::FolderSearches() = default;
FolderSearches::~FolderSearches() = default;

namespace {

// The errors that mean "no such entry": a missing part, or a file where a
// folder was expected.
bool NotFound(int error) {
  return error == ENOENT || error == ENOTDIR;
}

bool HasWildcard(const std::string& pattern) {
  return pattern.find_first_of("*?") != std::string::npos;
}

// Whole-name match: '*' any run (also none), '?' one character, the rest
// itself. "*.*" and the empty pattern match every name.
bool MatchName(const std::string& pattern, const char* name) {
  if (pattern.empty() || pattern == "*.*") return true;
  const char* p = pattern.c_str();
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    if (*p == '*') {
      star = p++;
      resume = name;
    } else if (*p == '?' || *p == *name) {
      ++p;
      ++name;
    } else if (star) {
      p = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  return *p == '\0';
}

// Every entry name of folder that matches, "." and ".." included; false when
// the folder cannot be listed.
bool ListFolder(const std::string& folder, const std::string& pattern,
                std::vector<std::string>* names) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return false;
  bool sawDot = false, sawDotDot = false;
  while (dirent* entry = readdir(dir)) {
    sawDot = sawDot || std::strcmp(entry->d_name, ".") == 0;
    sawDotDot = sawDotDot || std::strcmp(entry->d_name, "..") == 0;
    if (MatchName(pattern, entry->d_name)) names->push_back(entry->d_name);
  }
  closedir(dir);
  if (!sawDot && MatchName(pattern, ".")) names->push_back(".");
  if (!sawDotDot && MatchName(pattern, "..")) names->push_back("..");
  std::sort(names->begin(), names->end(), [](const std::string& a, const std::string& b) {
    return std::strcmp(a.c_str(), b.c_str()) < 0;
  });
  return true;
}

// Fills data with the search's next entry: name, identity and attributes.
void Deliver(FolderSearch& search, FindData* data) {
  const std::string& name = search.names[search.next++];
  data->name = name;
  data->attributes = name[0] == '.' ? kAttrHidden : 0;
  data->device = data->inode = 0;
  data->error = 0;
  data->size = -1;
  // A '\' in a name would become a separator in the paths built from it.
  if (name.find('\\') != std::string::npos) data->attributes |= kAttrSystem;
  struct stat st;
  if (stat((search.folder + name).c_str(), &st) != 0) {
    data->attributes |= kAttrSystem;  // dangling link, link loop or unreadable
    data->error = errno;
    return;
  }
  data->device = static_cast<uint64_t>(st.st_dev);
  data->inode = static_cast<uint64_t>(st.st_ino);
  if (S_ISDIR(st.st_mode)) {
    data->attributes |= kAttrFolder;
  } else if (!S_ISREG(st.st_mode)) {
    data->attributes |= kAttrSystem;
  } else {
    data->size = static_cast<int64_t>(st.st_size);
  }
}

// Stores the search in a free slot; its index is the handle.
FindHandle Register(FolderSearches& all, std::unique_ptr<FolderSearch> search) {
  auto& searches = all.open;
  for (size_t i = 0; i < searches.size(); ++i) {
    if (!searches[i]) {
      searches[i] = std::move(search);
      return static_cast<FindHandle>(i);
    }
  }
  searches.push_back(std::move(search));
  return static_cast<FindHandle>(searches.size() - 1);
}

FolderSearch* Lookup(FolderSearches& all, FindHandle handle) {
  auto& searches = all.open;
  if (handle < 0 || static_cast<size_t>(handle) >= searches.size()) return nullptr;
  return searches[handle].get();
}

}  // namespace

FindHandle FindFirst(FolderSearches& searches, const char* pattern, FindData* data, int* error) {
  int ignored = 0;
  if (error == nullptr) error = &ignored;
  *error = 0;
  if (!pattern || !*pattern || !data) return kInvalidFind;
  std::string native = NativePath(pattern);
  size_t cut = native.rfind('/');
  auto search = std::make_unique<FolderSearch>();
  search->folder = cut == std::string::npos ? "" : native.substr(0, cut + 1);
  std::string namePattern = cut == std::string::npos ? native : native.substr(cut + 1);
  if (HasWildcard(namePattern) || namePattern.empty()) {
    if (!ListFolder(search->folder, namePattern, &search->names)) {
      *error = NotFound(errno) ? 0 : errno;
      return kInvalidFind;
    }
  } else {
    struct stat st;
    if (lstat((search->folder + namePattern).c_str(), &st) != 0) {
      *error = NotFound(errno) ? 0 : errno;
      return kInvalidFind;
    }
    search->names.push_back(namePattern);
  }
  if (search->names.empty()) return kInvalidFind;
  FolderSearch& opened = *search;
  FindHandle handle = Register(searches, std::move(search));
  Deliver(opened, data);
  return handle;
}

int FindNext(FolderSearches& searches, FindHandle handle, FindData* data) {
  FolderSearch* search = Lookup(searches, handle);
  if (!search || !data || search->next >= search->names.size()) return 1;
  Deliver(*search, data);
  return 0;
}

void FindClose(FolderSearches& searches, FindHandle handle) {
  if (Lookup(searches, handle)) searches.open[handle].reset();
}

}  // namespace platform
