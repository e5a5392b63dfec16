#include "app/entry.h"

#include <cstring>
#include <memory>

#include "app/messages.h"
#include "app/options.h"
#include "app/read_ahead.h"
#include "app/usage.h"
#include "app/walk.h"
#include "foundation/export_writer.h"
#include "foundation/progress_line.h"
#include "platform/file.h"
#include "platform/std_descriptors.h"
#include "search/export.h"
#include "search/html_report.h"
#include "search/json_report.h"
#include "search/reports.h"
#include "search/run_context.h"
#include "search/tee_sink.h"
#include "search/text_report.h"
#include "search/tsv_report.h"

namespace {

constexpr int kGoOn = -1;         // the run goes on (not an exit status)
constexpr int kInputFailed = 1;   // an input could not be read (the run went on)
constexpr int kWritesFailed = 2;  // a write of the report or the export failed

bool IsOption(const char* arg) {
  return arg[0] == '-';
}

// Visits every option once. kGoOn, or the exit status: 0 after --help or
// --version, 1 after an invalid option (reported on standard error).
int RunFirstPass(RunContext& run, ReportOut& out, int argc, char** argv, OptionNotes& notes,
                 ReportFormat format) {
  for (int a = 1; a < argc; ++a) {
    const char* arg = argv[a];
    if (!IsOption(arg)) continue;
    if (std::strcmp(arg, "--help") == 0) {
      run.sink->OnRunStart();
      PrintHelp(out);
      return 0;
    }
    if (std::strcmp(arg, "--version") == 0) {
      run.sink->OnRunStart();
      if (format != ReportFormat::kText) PrintBanner(out);  // asked for, so shown
      return 0;
    }
    if (!ApplyFirstPassOption(arg, run.settings, notes)) {
      out.PrintError(kInvalidOption, arg);
      return 1;
    }
  }
  return kGoOn;
}

// False (after its record) for a forbidden combination of options.
bool CheckCombinations(RunContext& run, const OptionNotes& notes) {
  if (run.settings.reducedReport && run.settings.exportMode != ExportMode::kNone) {
    run.sink->OnSetupRefused(SetupRefusal::kMixGroupsExport);
    return false;
  }
  if (notes.sawTargets + notes.sawEmpty + notes.sawInternal >= 2) {
    run.sink->OnSetupRefused(SetupRefusal::kMixCheckModes);
    return false;
  }
  return true;
}

CheckMode CheckModeOf(const OptionNotes& notes) {
  if (notes.sawEmpty) return CheckMode::kEmptySpaces;
  if (notes.sawTargets) return CheckMode::kTargets;
  if (notes.sawInternal) return CheckMode::kInternalWalls;
  return CheckMode::kDefault;
}

// Creates the export writer when a file was named. False when the file
// cannot be created (the writer has printed why); export is then off.
bool OpenExport(RunContext& run, ReportOut& out, const OptionNotes& notes) {
  if (notes.exportName.IsEmpty()) {
    run.settings.exportMode = ExportMode::kNone;
    return true;
  }
  const char* name = notes.exportName.Text();
  out.Flush();
  auto writer = std::make_unique<ExportWriter>(name, out);
  if (!writer->Ready()) {
    run.settings.exportMode = ExportMode::kNone;
    return false;
  }
  ExportTarget& t = run.exportTarget;
  t.writer = std::move(writer);
  t.path = name;
  t.identityKnown = platform::FileIdentity(name, &t.device, &t.inode);
  return true;
}

// True when an argument turns on a dump of the analysis (-d -D -n -N) for
// the paths after it: forms made ahead print none, so the loop builds them.
bool AsksForDumps(const SearchSettings& s, int argc, char** argv) {
  if (s.cleanDump != DumpMode::kOff || s.normDump != DumpMode::kOff) return true;
  for (int a = 1; a < argc; ++a) {
    const char* arg = argv[a];
    if (arg[0] == '-' && arg[1] != '\0' && arg[2] == '\0' && std::strchr("dDnN", arg[1])) {
      return true;
    }
  }
  return false;
}

// With more than one job, the files the run will walk are read, and their
// levels' forms made, ahead of the search on jobs - 1 workers (the search's
// thread is the last job); null: none.
std::unique_ptr<ReadAhead> StartReadAhead(const RunContext& run, int argc, char** argv, int jobs) {
  if (jobs <= 1) return nullptr;
  const SearchSettings& s = run.settings;
  ReadAheadSetup setup;
  if (!s.collectionFolder.Equals("!")) setup.paths.emplace_back(s.collectionFolder.Text());
  setup.folderPaths = setup.paths.size();
  for (int a = 1; a < argc; ++a) {
    if (!IsOption(argv[a])) setup.paths.emplace_back(argv[a]);
  }
  setup.formats = s.formats;
  setup.makeForms = !AsksForDumps(s, argc, argv);
  setup.forms =
      FormSettings{s.checkMode, s.stripMode, s.reportManMoved, s.levelIdentities, s.levelLines};
  const ExportTarget& t = run.exportTarget;
  setup.exportKnown = t.writer != nullptr && t.identityKnown;
  setup.exportDevice = t.device;
  setup.exportInode = t.inode;
  setup.pageKnown = run.htmlFile.known;
  setup.pageDevice = run.htmlFile.device;
  setup.pageInode = run.htmlFile.inode;
  setup.workers = jobs - 1;
  return ReadAhead::Start(std::move(setup));
}

// The HTML page of a run (--html=FILE), a renderer beside the report.
struct HtmlPage {
  std::unique_ptr<HtmlReport> report;
  std::unique_ptr<TeeSink> tee;  // the report's records to both
  std::string path;
};

// Opens the page when one was named and puts its renderer beside the
// report. False when the file cannot be created (the renderer has printed why).
bool OpenHtml(RunContext& run, ReportOut& out, const OptionNotes& notes, int argc, char** argv,
              HtmlPage& page) {
  if (notes.htmlName.IsEmpty()) return true;
  const char* name = notes.htmlName.Text();
  out.Flush();
  auto report = std::make_unique<HtmlReport>(run.settings, argc, argv, SOKOTWIN_VERSION,
                                             JobsOfArguments(argc, argv));
  if (!report->Open(name, out)) return false;
  page.path = name;
  page.report = std::move(report);
  page.tee = std::make_unique<TeeSink>(*run.sink, *page.report);
  run.sink = page.tee.get();
  run.settings.levelDrawings = true;
  WrittenFile& f = run.htmlFile;
  f.known = platform::FileIdentity(name, &f.device, &f.inode);
  return true;
}

// False, after the refusal, when the export file would be the page itself
// (looked at before the export file is opened, which would find it held).
bool CheckHtmlBesideExport(const RunContext& run, ReportOut& out, const OptionNotes& notes,
                           const HtmlPage& page) {
  const WrittenFile& f = run.htmlFile;
  if (page.report == nullptr || !f.known || notes.exportName.IsEmpty()) return true;
  uint64_t device = 0;
  uint64_t inode = 0;
  if (!platform::FileIdentity(notes.exportName.Text(), &device, &inode)) return true;
  if (device != f.device || inode != f.inode) return true;
  PrintOutputRefusal(out, notes.exportName.Text(), "it is the --html page");
  return false;
}

// The paths the run walks: the collection folder (but for -c!) and the arguments.
uint32_t PathCount(const SearchSettings& s, int argc, char** argv) {
  uint32_t paths = s.collectionFolder.Equals("!") ? 0 : 1;
  for (int a = 1; a < argc; ++a) paths += IsOption(argv[a]) ? 0 : 1;
  return paths;
}

// The collection folder: the reference set, then its report.
void RunFolderPass(RunContext& run, ReadAhead* ahead) {
  run.settings.secondPass = false;
  if (run.settings.collectionFolder.Equals("!")) return;
  if (run.progress != nullptr) run.progress->OnPath();
  ProcessPath(run, run.settings.collectionFolder.Text(), ahead, ahead);
  if (RunStopped(run)) return;
  run.sink->OnFolderPassEnd();
  ReportFolder(run);
}

// The counters that speak of one path argument alone.
void ClearArgumentCounters(RunCounters& c) {
  c.totalLevels = 0;
  c.uniqueLevels = 0;
  c.duplicateLevels = 0;
  c.noManLevels = 0;
  c.boxGoalLevels = 0;
  c.notClosedLevels = 0;
  c.tooLargeLevels = 0;
  c.storedSolutions = 0;
  c.failedSolutions = 0;
  c.solvedLevels = 0;
  c.carriedLevels = 0;
}

// Every argument in order: positional options, then each path and its totals.
void RunSecondPass(RunContext& run, int argc, char** argv, ReadAhead* ahead) {
  run.settings.reportUnique = true;
  run.settings.secondPass = true;
  for (int a = 1; a < argc && !RunStopped(run); ++a) {
    const char* arg = argv[a];
    if (IsOption(arg)) {
      ApplySecondPassOption(arg, run.settings);
      continue;
    }
    ClearArgumentCounters(run.counters);
    if (run.progress != nullptr) run.progress->OnPath();
    ProcessPath(run, arg, ahead, ahead);
    if (!RunStopped(run)) ReportArgumentTotals(run, arg);
  }
  if (!run.settings.readStandardInput || RunStopped(run)) return;
  ClearArgumentCounters(run.counters);
  ProcessStandardInput(run);
  if (!RunStopped(run)) ReportArgumentTotals(run, kStandardInputName);
}

// ahead: the read-ahead started, kept by the caller so that its workers'
// last frees go on beside the end of the run.
int Run(RunContext& run, ReportOut& out, int argc, char** argv, ReportFormat format, HtmlPage& page,
        int jobs, std::unique_ptr<ReadAhead>& ahead) {
  if (format == ReportFormat::kText) PrintBanner(out);
  if (argc <= 1) {
    PrintUsage(out);
    return 0;
  }
  OptionNotes notes;
  int status = RunFirstPass(run, out, argc, argv, notes, format);
  if (status != kGoOn) return status;
  if (!CheckCombinations(run, notes)) return 1;
  run.settings.checkMode = CheckModeOf(notes);
  if (run.settings.nearLimit >= 0) {
    const SearchSettings& s = run.settings;
    run.near = std::make_unique<NearCopies>(
        NearOptions{s.nearLimit, jobs, s.reportManMoved,
                    s.stripMode == StripMode::kNone && s.checkMode == CheckMode::kDefault});
  }
  if (!OpenHtml(run, out, notes, argc, argv, page)) return 1;
  if (!CheckHtmlBesideExport(run, out, notes, page)) return 1;
  if (!OpenExport(run, out, notes)) return 1;
  StartExport(run);
  run.sink->OnRunStart();
  if (run.progress != nullptr) run.progress->SetPaths(PathCount(run.settings, argc, argv));
  ahead = StartReadAhead(run, argc, argv, jobs);
  RunFolderPass(run, ahead.get());
  RunSecondPass(run, argc, argv, ahead.get());
  StartDuplicateReads(run, jobs);  // -l: the folder files read while the read-ahead ends
  if (ahead != nullptr) ahead->Finish();
  run.inputFailures += FinishExport(run, jobs);
  if (!RunStopped(run)) run.sink->OnRunEnd();
  return 0;  // inputs that could not be read decide the status later
}

std::unique_ptr<ReportSink> MakeSink(ReportFormat format, ReportOut& out, ReportOut& messages,
                                     const SearchSettings& settings, int argc, char** argv,
                                     TerminalStreams terminals, int jobs) {
  switch (format) {
    case ReportFormat::kText:
      break;
    case ReportFormat::kJson: {
      auto json = std::make_unique<JsonReport>(out, messages, jobs, argc, argv, SOKOTWIN_VERSION);
      json->SetErrorIsTerminal(terminals.err);
      return json;
    }
    case ReportFormat::kTsv: {
      auto tsv = std::make_unique<TsvReport>(out, messages, jobs, SolutionsOfArguments(argc, argv));
      tsv->SetErrorIsTerminal(terminals.err);
      return tsv;
    }
  }
  return std::make_unique<TextReport>(out, settings, terminals);
}

// Writes out and closes the export file and the HTML page and flushes the
// report; the first write of the run that failed, if any, in failure.
void FinishWrites(RunContext& run, ReportOut& out, HtmlPage& page, WriteFailure& failure) {
  if (run.exportTarget.writer != nullptr) run.exportTarget.writer->Finish();
  const int pageError = page.report != nullptr ? page.report->Finish() : 0;
  out.Flush();
  RunStopped(run);
  if (pageError != 0 && run.writeFailure.error == 0) {
    run.writeFailure.name = page.path;
    run.writeFailure.error = pageError;
  }
  failure = run.writeFailure;
}

}  // namespace

int RunProgram(int argc, char** argv, ReportFormat format, ReportOut& out,
               TerminalStreams terminals) {
  int status = 0;
  WriteFailure failure;
  uint32_t inputFailures = 0;
  // Outlives the run's context: its workers free the files read ahead while
  // the context frees the registries.
  std::unique_ptr<ReadAhead> ahead;
  {
    RunContext run;
    // With a data format, standard output holds the data only: the reader's
    // reports and the dumps go to standard error.
    ReportOut messagesOnError(stderr, stderr);
    format = FormatOfArguments(argc, argv, format);
    run.settings.levelIdentities = format != ReportFormat::kText;
    run.settings.levelLines = format == ReportFormat::kJson  ? LineFormat::kJson
                              : format == ReportFormat::kTsv ? LineFormat::kTsv
                                                             : LineFormat::kNone;
    const int jobs = JobsOfArguments(argc, argv);
    std::unique_ptr<ReportSink> sink =
        MakeSink(format, out, messagesOnError, run.settings, argc, argv, terminals, jobs);
    run.sink = sink.get();
    run.out = &out;
    run.messages = format == ReportFormat::kText ? &out : &messagesOnError;
    // The progress line, on standard error, erased by every report write.
    const int progressAsked = ProgressOfArguments(argc, argv);
    std::unique_ptr<ProgressLine> line;
    std::unique_ptr<RunProgress> progress;
    if (progressAsked == 1 || (progressAsked == -1 && terminals.err && !terminals.out)) {
      line = std::make_unique<ProgressLine>(stderr);
      progress = std::make_unique<RunProgress>(*line);
      run.progress = progress.get();
      out.SetProgress(line.get());
      messagesOnError.SetProgress(line.get());
    }
    HtmlPage page;
    status = Run(run, out, argc, argv, format, page, jobs, ahead);
    inputFailures = run.inputFailures;
    if (progress != nullptr) {
      progress->Finish();
      out.SetProgress(nullptr);
      messagesOnError.SetProgress(nullptr);
      run.progress = nullptr;
    }
    messagesOnError.Flush();
    FinishWrites(run, out, page, failure);
  }               // the context frees the registries
  ahead.reset();  // waits for the workers' last frees
  // status is 1 here only for a refused setup, which read nothing.
  if (failure.error == 0) return status == 0 && inputFailures != 0 ? kInputFailed : status;
  // One message, the last line on standard error; a partial export stays.
  // A failed write outweighs the inputs that could not be read.
  out.PrintError(kWriteFailed, failure.name.c_str(), std::strerror(failure.error));
  return status != 0 ? status : kWritesFailed;
}

int RunMain(int argc, char** argv) {
  ReportOut out;
  TerminalStreams terminals;
  terminals.out = platform::IsTerminal(1);
  terminals.err = platform::IsTerminal(2);
  return RunProgram(argc, argv, ReportFormat::kText, out, terminals);
}
