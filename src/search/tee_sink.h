// A sink that hands every record to two sinks in turn: the run's report,
// then a second renderer beside it.
#pragma once

#include "search/report_sink.h"

// Forwards each callback to two sinks, finishing with the first before the second gets the same
// record. Nothing is copied, changed or kept on the way, so the only state is the two references.
// The order of the constructor's arguments is therefore the order of delivery. A callback added to
// ReportSink needs its forwarding pair here too, or neither sink hears of it.
class TeeSink : public ReportSink {
 public:
  TeeSink(ReportSink& first, ReportSink& second) : a_(first), b_(second) {}
  void OnSetupRefused(SetupRefusal r) override {
    a_.OnSetupRefused(r);
    b_.OnSetupRefused(r);
  }
  void OnCopyRefused(const CopyRefusal& r) override {
    a_.OnCopyRefused(r);
    b_.OnCopyRefused(r);
  }
  void OnRunStart() override {
    a_.OnRunStart();
    b_.OnRunStart();
  }
  void OnWalk(const WalkRecord& r) override {
    a_.OnWalk(r);
    b_.OnWalk(r);
  }
  void OnFileStart(const FileRecord& r) override {
    a_.OnFileStart(r);
    b_.OnFileStart(r);
  }
  void OnDiagnostic(const DiagnosticRecord& r) override {
    a_.OnDiagnostic(r);
    b_.OnDiagnostic(r);
  }
  void OnFileRead(const FileRecord& r) override {
    a_.OnFileRead(r);
    b_.OnFileRead(r);
  }
  void OnDump(const DumpRecord& r) override {
    a_.OnDump(r);
    b_.OnDump(r);
  }
  void OnLevelJudged(const LevelRecord& r) override {
    a_.OnLevelJudged(r);
    b_.OnLevelJudged(r);
  }
  void OnPair(const PairRecord& r) override {
    a_.OnPair(r);
    b_.OnPair(r);
  }
  void OnUnique(const UniqueRecord& r) override {
    a_.OnUnique(r);
    b_.OnUnique(r);
  }
  void OnCarried(const LevelSolutions& r) override {
    a_.OnCarried(r);
    b_.OnCarried(r);
  }
  void OnFileLevelsEnd(const FileRecord& r) override {
    a_.OnFileLevelsEnd(r);
    b_.OnFileLevelsEnd(r);
  }
  void OnFolderPassEnd() override {
    a_.OnFolderPassEnd();
    b_.OnFolderPassEnd();
  }
  void OnLoner(const ListedLevel& r) override {
    a_.OnLoner(r);
    b_.OnLoner(r);
  }
  void OnGroupHead(const ListedLevel& r) override {
    a_.OnGroupHead(r);
    b_.OnGroupHead(r);
  }
  void OnGroupMember(const ListedLevel& r) override {
    a_.OnGroupMember(r);
    b_.OnGroupMember(r);
  }
  void OnFolderTotals(const TotalsRecord& r) override {
    a_.OnFolderTotals(r);
    b_.OnFolderTotals(r);
  }
  void OnArgumentTotals(const TotalsRecord& r) override {
    a_.OnArgumentTotals(r);
    b_.OnArgumentTotals(r);
  }
  void OnNearSection(const NearSectionRecord& r) override {
    a_.OnNearSection(r);
    b_.OnNearSection(r);
  }
  // The first sink has finished its own end work by the time the second is told, as with every
  // other callback.
  void OnRunEnd() override {
    a_.OnRunEnd();
    b_.OnRunEnd();
  }

 private:
  // Neither sink is owned, so both must outlive this object. The same sink given twice would get
  // every record twice.
  ReportSink& a_;
  ReportSink& b_;
};
