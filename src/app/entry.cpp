#include "app/entry.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "app/messages.h"
#include "app/options.h"
#include "app/process_path.h"
#include "app/run_settings.h"
#include "app/usage.h"
#include "foundation/dump_lines.h"
#include "platform/file.h"
#include "search/level_registry.h"
#include "search/reports.h"
#include "search/run_counters.h"

namespace {

constexpr int kGoOn = -1;  // the run goes on (not an exit status)

// Fresh settings, counters and registries: RunMain may run again in one process.
void ResetRun() {
  runSettings.Reset();
  runCounters = RunCounters{};
  DestroyAllRegistries();
}

bool IsOption(const char* arg) {
  return arg[0] == '-';
}

// Visits every option once. kGoOn, or the exit status: 0 after --help or
// --version, 1 after an invalid option (reported on standard error).
int RunFirstPass(int argc, char** argv, OptionNotes& notes) {
  for (int a = 1; a < argc; ++a) {
    const char* arg = argv[a];
    if (!IsOption(arg)) continue;
    if (std::strcmp(arg, "--help") == 0) {
      PrintUsage();
      return 0;
    }
    if (std::strcmp(arg, "--version") == 0) return 0;
    if (!ApplyFirstPassOption(arg, notes)) {
      std::fflush(stdout);
      std::fprintf(stderr, kInvalidOption, arg);
      return 1;
    }
  }
  return kGoOn;
}

// False (after its message) for a forbidden combination of options.
bool CheckCombinations(const OptionNotes& notes) {
  if (runSettings.reducedReport && runSettings.exportMode != 0) {
    std::printf("%s", kMixGroupsExport);
    return false;
  }
  if (notes.sawTargets + notes.sawEmpty + notes.sawInternal >= 2) {
    std::printf("%s", kMixCheckModes);
    return false;
  }
  return true;
}

char CheckModeOf(const OptionNotes& notes) {
  if (notes.sawEmpty) return 'E';
  if (notes.sawTargets) return 'T';
  if (notes.sawInternal) return 'i';
  return 0;
}

// Creates the export writer when a file was named. False when the file
// cannot be created (the writer has printed why); export is then off.
bool OpenExport(const OptionNotes& notes) {
  if (notes.exportName.IsEmpty()) {
    runSettings.exportMode = 0;
    return true;
  }
  const char* name = notes.exportName.Text();
  std::fflush(stdout);
  auto writer = std::make_unique<DumpLines>(name);
  if (!writer->ready) {
    runSettings.exportMode = 0;
    return false;
  }
  runSettings.exportWriter = std::move(writer);
  runSettings.exportIdentityKnown =
      platform::FileIdentity(name, &runSettings.exportDevice, &runSettings.exportInode);
  return true;
}

// The collection folder: the reference set, then its report.
void RunFolderPass() {
  runSettings.secondPass = false;
  if (runSettings.collectionFolder.Equals("!")) return;
  ProcessPath(runSettings.collectionFolder.Text());
  std::fflush(stdout);
  std::fprintf(stderr, "%s", kFolderPassEnd);
  PrintFolderReport();
}

// The counters that speak of one path argument alone.
void ClearArgumentCounters() {
  runCounters.totalLevels = 0;
  runCounters.uniqueLevels = 0;
  runCounters.duplicateLevels = 0;
  runCounters.noManLevels = 0;
  runCounters.boxGoalLevels = 0;
  runCounters.notClosedLevels = 0;
}

// Every argument in order: positional options, then each path and its totals.
void RunSecondPass(int argc, char** argv) {
  runSettings.reportUnique = true;
  runSettings.secondPass = true;
  for (int a = 1; a < argc; ++a) {
    const char* arg = argv[a];
    if (IsOption(arg)) {
      ApplySecondPassOption(arg);
      continue;
    }
    ClearArgumentCounters();
    ProcessPath(arg);
    PrintArgumentTotals(arg);
  }
}

int Run(int argc, char** argv) {
  PrintBanner();
  if (argc <= 1) {
    PrintUsage();
    return 0;
  }
  OptionNotes notes;
  int status = RunFirstPass(argc, argv, notes);
  if (status != kGoOn) return status;
  if (!CheckCombinations(notes)) return 1;
  runSettings.checkMode = CheckModeOf(notes);
  if (!OpenExport(notes)) return 1;
  RunFolderPass();
  RunSecondPass(argc, argv);
  return 0;
}

}  // namespace

int RunMain(int argc, char** argv) {
  ResetRun();
  int status = Run(argc, argv);
  runSettings.exportWriter.reset();  // closes the export file
  DestroyAllRegistries();
  std::fflush(stdout);
  std::fflush(stderr);
  return status;
}
