// The TSV report: a header line, then one line per level on standard
// output (columns in doc/json.md); walk messages on standard error.
#pragma once

#include <string>

#include "foundation/report_out.h"
#include "search/findings_report.h"
#include "search/tsv_level_line.h"

class TsvReport : public FindingsReport {
 public:
  // messages and jobs as FindingsReport; solutions: the "solutions" and
  // "carried" count columns end the header and each line.
  TsvReport(ReportOut& out, ReportOut& messages, int jobs, bool solutions = false);
  ~TsvReport() override;

  void OnRunStart() override;                         // the header line
  void OnFileRead(const FileRecord& file) override {  // only its messages
    CloseLevel();
    FileMessages(file);
  }
  void OnLoner(const ListedLevel&) override { Settle(); }
  void OnGroupHead(const ListedLevel&) override { Settle(); }
  void OnFolderTotals(const TotalsRecord&) override { Settle(); }
  void OnArgumentTotals(const TotalsRecord&) override { Settle(); }
  void OnNearSection(const NearSectionRecord& section) override;  // one "near" line per pair

 private:
  void RenderLevel(const LevelFindings& level, std::string& line) const override;
  void ComposeLevel(const LevelFindings& level, const char* pieces, size_t headSize,
                    size_t bodySize, std::string& line) const override;
  void MakeNames(FileNames& file) const override;
  void MakeLevelOpening(FileNames& file, bool secondPass) const override;
  bool solutions_;
};
