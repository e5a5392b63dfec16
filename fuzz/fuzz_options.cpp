// Fuzz target: the whole program on arbitrary argument vectors, run in a
// scratch folder with a small collection. Checks that the exit status is 0
// or 1, that no input file ever changes, and that the only file a run may
// add or fill (an empty one) is the export file one of its -u, -U or -l
// options names, or the page its --html= names. The program's
// messages on standard error are best silenced with -close_fd_mask=2.
// Only the runs go into the scratch folder: the fuzzer itself keeps the
// working folder it was started in (relative corpus and artifact paths),
// and the scratch folder is removed at exit.
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/entry.h"

namespace {

const char kLevels[] =
    "Title: one\n#####\n#@$.#\n#####\n\n"
    "######\n#@ $.#\n######\n\n"
    "#####\n#.$@#\n#####\n";

using Snapshot = std::map<std::string, std::string>;

void Walk(const std::string& dir, Snapshot& out) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = dir + "/" + name;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      Walk(path, out);
    } else if (S_ISREG(st.st_mode)) {
      std::string data;
      if (FILE* f = fopen(path.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
        fclose(f);
      }
      out[path] = data;
    }
  }
  closedir(d);
}

void WriteFile(const char* path, const char* text) {
  FILE* f = fopen(path, "wb");
  if (!f) abort();
  fputs(text, f);
  fclose(f);
}

Snapshot initial;
std::string scratch;  // absolute path of the scratch folder
int home = -1;        // the folder the fuzzer was started in

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
  remove(path);
  return 0;
}

void RemoveScratch() {
  if (!scratch.empty()) nftw(scratch.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// Enters the scratch folder for its lifetime, then returns to home.
class InScratch {
 public:
  InScratch() {
    if (chdir(scratch.c_str()) != 0) abort();
  }
  ~InScratch() {
    if (fchdir(home) != 0) abort();
  }
};

// True when some -u, -U or -l argument, or --html=, names path (as the
// snapshot names it).
bool NamedAsExport(const std::vector<std::string>& args, const std::string& path) {
  static const std::string kHtml = "--html=";
  for (const std::string& a : args) {
    std::string name;
    if (a.compare(0, kHtml.size(), kHtml) == 0) {
      name = a.substr(kHtml.size());
    } else if (a.size() > 2 && a[0] == '-' && (a[1] == 'u' || a[1] == 'U' || a[1] == 'l')) {
      name = a.substr(2);
    }
    if (!name.empty() && (path == name || path == "./" + name)) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* temp = getenv("TMPDIR");
  std::string tmpl = std::string(temp && *temp ? temp : "/tmp") + "/sokotwin-fuzz-options-XXXXXX";
  home = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (home < 0 || !mkdtemp(&tmpl[0])) abort();
  scratch = tmpl;
  atexit(RemoveScratch);
  {
    InScratch in;
    mkdir("Collections", 0777);
    WriteFile("Collections/a.txt", kLevels);
    WriteFile("new.txt", kLevels);
    WriteFile("empty.txt", "");
    Walk(".", initial);
  }
  if (!freopen("/dev/null", "w", stdout)) abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InScratch in;
  std::vector<std::string> args{"sokotwin"};
  std::string current;
  for (size_t i = 0; i <= size && args.size() < 12; ++i) {
    if (i == size || data[i] == 0 || data[i] == '\n') {
      // Stay inside the scratch folder: no separators, no parent folder.
      if (current.find_first_of("/\\") == std::string::npos &&
          current.find("..") == std::string::npos)
        args.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int status = RunMain(static_cast<int>(args.size()), argv.data());
  if (status != 0 && status != 1) abort();
  Snapshot after;
  Walk(".", after);
  for (const auto& [path, text] : initial) {
    const bool same = after.count(path) && after.at(path) == text;
    // Only an empty file named as the export may be taken over.
    if (!same && !(text.empty() && NamedAsExport(args, path))) abort();
  }
  for (const auto& [path, text] : after) {
    if (!initial.count(path) && !NamedAsExport(args, path)) abort();
  }
  // Put the scratch folder back: remove exports, restore the inputs.
  for (const auto& [path, text] : after)
    if (!initial.count(path)) unlink(path.c_str());
  for (const auto& [path, text] : initial)
    if (!after.count(path) || after.at(path) != text) WriteFile(path.c_str(), text.c_str());
  return 0;
}
