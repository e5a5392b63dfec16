// The JSON Lines report: one object per line on standard output (schema in
// doc/json.md); walk messages and refusals on standard error.
#pragma once

#include <string>
#include <vector>

#include "foundation/json_writer.h"
#include "foundation/report_out.h"
#include "search/findings_report.h"
#include "search/overlap_tally.h"

class JsonReport : public FindingsReport {
 public:
  // Prepares the run object (the version and the arguments after the
  // program name), written by OnRunStart; the identities are computed on
  // `jobs` threads (1: inline); messages as FindingsReport.
  JsonReport(ReportOut& out, ReportOut& messages, int jobs, int argc, char** argv,
             const char* version);
  ~JsonReport() override;

  void OnRunStart() override;
  void OnFileRead(const FileRecord& file) override;
  void OnDiagnostic(const DiagnosticRecord& diagnostic) override;
  void OnDump(const DumpRecord& dump) override;
  void OnLoner(const ListedLevel& loner) override;
  void OnGroupHead(const ListedLevel& head) override;
  void OnGroupMember(const ListedLevel& member) override;
  void OnFolderTotals(const TotalsRecord& totals) override;
  void OnArgumentTotals(const TotalsRecord& totals) override;
  void OnNearSection(const NearSectionRecord& section) override;  // one "near" object per pair
  void OnPair(const PairRecord& pair) override;
  // The overlap objects: every two files that share levels.
  void OnRunEnd() override;

 private:
  void RenderLevel(const LevelFindings& level, std::string& line) const override;
  size_t LineRoom(const LevelFindings& level) const override;
  void ComposeLevel(const LevelFindings& level, const char* pieces, size_t headSize,
                    size_t bodySize, std::string& line) const override;
  void MakeNames(FileNames& file) const override;
  void MakeLevelOpening(FileNames& file, bool secondPass) const override;
  void EmitGroup();
  void EmitLine();
  void Text(const std::string& text) { w_.String(text); }
  void Text(const char* text);
  void Member(const ListedLevel& l, bool head);
  void FileOf(const FileRecord& f);
  void Totals(const TotalsRecord& t, const char* scope);
  void EmitError(const std::string& path, const char* kind, const std::string& message) override;

  OverlapTally overlap_;
  JsonWriter w_;
  JsonWriter group_;  // the open group of the -C listing, members still to come
  bool groupOpen_ = false;
  int32_t groupsListed_ = 0;  // groups numbered as they are listed
  std::string runLine_;
};
