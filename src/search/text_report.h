// The text report: the renderer that prints the records as the program's
// classic report on standard output, walk messages on standard error.
#pragma once

#include <string>

#include "foundation/report_out.h"
#include "search/input_messages.h"
#include "search/report_sink.h"
#include "search/search_settings.h"

// Which streams are terminals: there the control characters of the names
// printed (paths, collections, arguments) show as '?', so that a file name
// cannot send escape sequences; elsewhere names stay byte-exact.
struct TerminalStreams {
  bool out = false;
  bool err = false;
};

// Prints every record through out; reads showFree from settings at each
// record (the free pieces of -f).
class TextReport : public ReportSink {
 public:
  TextReport(ReportOut& out, const SearchSettings& settings, TerminalStreams terminals = {})
      : out_(out), settings_(settings), terminals_(terminals) {}

  void OnSetupRefused(SetupRefusal refusal) override;
  void OnWalk(const WalkRecord& walk) override;
  void OnCopyRefused(const CopyRefusal& refusal) override;
  void OnFileStart(const FileRecord& file) override;
  void OnDiagnostic(const DiagnosticRecord& diagnostic) override;
  void OnFileRead(const FileRecord& file) override;
  void OnDump(const DumpRecord& dump) override;
  void OnLevelJudged(const LevelRecord& level) override;
  void OnPair(const PairRecord& pair) override;
  void OnUnique(const UniqueRecord& unique) override;
  void OnFolderPassEnd() override;
  void OnLoner(const ListedLevel& loner) override;
  void OnGroupHead(const ListedLevel& head) override;
  void OnGroupMember(const ListedLevel& member) override;
  void OnFolderTotals(const TotalsRecord& totals) override;
  void OnArgumentTotals(const TotalsRecord& totals) override;
  void OnNearSection(const NearSectionRecord& section) override;

 private:
  void PrintFree(int32_t freeBoxes);
  void PrintDuplicateTotals(const RunCounters& c);
  void PrintInvalidTotals(const RunCounters& c);
  void PrintSolutionTotals(const TotalsRecord& t);
  // name as printed on standard output (toError false) or standard error;
  // the text lives until the next call for the same stream.
  const char* Name(const char* name, bool toError);
  ReportOut& out_;
  const SearchSettings& settings_;
  TerminalStreams terminals_;
  std::string shown_[2];  // Name's texts for standard output and standard error
  std::string other_;     // the second name of a walk record
};
