// The text report: the renderer that prints the records as the program's
// classic report on standard output, walk messages on standard error.
#pragma once

#include "foundation/report_out.h"
#include "search/report_sink.h"
#include "search/search_settings.h"

// Prints every record through out; reads showFree from settings at each
// record (the free pieces of -f).
class TextReport : public ReportSink {
 public:
  TextReport(ReportOut& out, const SearchSettings& settings) : out_(out), settings_(settings) {}

  void OnSetupRefused(SetupRefusal refusal) override;
  void OnWalk(const WalkRecord& walk) override;
  void OnFileStart(const FileRecord& file) override;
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

 private:
  void PrintFree(int32_t freeBoxes);
  void PrintDuplicateTotals(const RunCounters& c);
  void PrintInvalidTotals(const RunCounters& c);
  ReportOut& out_;
  const SearchSettings& settings_;
};
