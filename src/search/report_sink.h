// The receiver of a run's records: a renderer that turns them into output.
#pragma once

#include "search/near_records.h"
#include "search/report_records.h"

// One call per record, in the order of the run. The default does nothing,
// so that a renderer overrides only what it shows. A new call must also be
// passed on by TeeSink (search/tee_sink.h), which feeds the --html page.
class ReportSink {
 public:
  virtual ~ReportSink() = default;
  virtual void OnSetupRefused(SetupRefusal) {}
  // The options are accepted and the export file is open: the run reads.
  virtual void OnRunStart() {}
  virtual void OnWalk(const WalkRecord&) {}
  virtual void OnFileStart(const FileRecord&) {}
  virtual void OnDiagnostic(const DiagnosticRecord&) {}  // before the file's OnFileRead
  virtual void OnFileRead(const FileRecord&) {}
  virtual void OnDump(const DumpRecord&) {}
  virtual void OnLevelJudged(const LevelRecord&) {}
  virtual void OnPair(const PairRecord&) {}
  virtual void OnUnique(const UniqueRecord&) {}
  // --solutions: after a level's pairs, the solutions its copies gave it.
  virtual void OnCarried(const LevelSolutions&) {}
  // After the records of a file's last level: what its levels' records
  // point to in the file's memory (LevelRecord::madeStore) holds until here.
  virtual void OnFileLevelsEnd(const FileRecord&) {}
  virtual void OnFolderPassEnd() {}
  virtual void OnLoner(const ListedLevel&) {}
  virtual void OnGroupHead(const ListedLevel&) {}
  virtual void OnGroupMember(const ListedLevel&) {}
  virtual void OnFolderTotals(const TotalsRecord&) {}
  virtual void OnArgumentTotals(const TotalsRecord&) {}
  virtual void OnNearSection(const NearSectionRecord&) {}  // --near, after totals
  // After the last path argument of a run that read its paths to the end.
  // An exported level left out: -u/-U as met, -l before OnRunEnd.
  virtual void OnCopyRefused(const CopyRefusal&) {}
  virtual void OnRunEnd() {}
};
