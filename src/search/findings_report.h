// The base of the machine-readable reports: gathers each level's record,
// its pairs and its unique verdict, and hands the level over once whole.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/report_out.h"
#include "search/report_sink.h"

class IdentityQueue;

// One pair of a level, copied out of its record.
struct MatchFinding {
  std::string mark;     // "==", "~=", "##", "~~" or "~n~"
  std::string path;     // the candidate's file as the system names it
  std::string display;  // as the text report names it
  bool folder = true;   // a folder level; false: an earlier level of this file
  int32_t number = 0;
  int32_t firstLine = 0;
  int32_t lastLine = 0;
  NamedTransform transform = kId;
  bool listed = true;
  bool variant = false;
};

// A level and its findings, complete once the next record of another kind
// arrives (pairs and the unique verdict follow the level's own record).
struct LevelFindings {
  std::string path;     // the file as the system names it ('/' separators)
  std::string display;  // as the text report names it
  bool secondPass = false;
  int32_t number = 0;
  int32_t firstLine = 0;
  int32_t lastLine = 0;
  int32_t rows = 0;
  int32_t columns = 0;
  int32_t boxes = 0;
  int32_t goals = 0;
  LevelProblem problem = LevelProblem::None;
  bool hasTitle = false;
  std::string title;
  bool hasIdentity = false;
  LevelIdentity identity;
  std::vector<MatchFinding> matches;  // in the order found
  bool unique = false;
  bool uniqueListed = false;

  // "duplicate", "unique", "invalid" (took no part: no man) or "registered"
  // (a folder level not matched).
  const char* Status() const;
};

// "folder" or "argument".
const char* PassName(bool secondPass);
// The path with every '\' turned into '/', as the system opens it.
std::string SystemPath(const char* path);

// Buffers the levels whose identities are still being computed (on `jobs`
// threads; 1: inline), emits them in order, and prints the messages that
// stay text on standard error (walk, folder pass end, refused options). A
// renderer implements EmitLevel; every other record it overrides must call
// Settle() first, and its destructor too.
class FindingsReport : public ReportSink {
 public:
  FindingsReport(ReportOut& out, int jobs);
  ~FindingsReport() override;
  void OnSetupRefused(SetupRefusal refusal) override;
  void OnWalk(const WalkRecord& walk) override;
  void OnFileStart(const FileRecord& file) override;
  void OnLevelJudged(const LevelRecord& level) override;
  void OnPair(const PairRecord& pair) override;
  void OnUnique(const UniqueRecord& unique) override;
  void OnFolderPassEnd() override;

 protected:
  ReportOut& out_;
  // Emits every pending level, waiting for their identities.
  void Settle();
  // Hands the open level, if any, to the queue, and emits the levels done.
  void CloseLevel();
  // Writes text (standard error when toError is set) after the pending
  // levels: now, or queued behind them.
  void Deliver(const std::string& text, bool toError);
  virtual void EmitLevel(const LevelFindings& level) = 0;
  // The system path of a folder-pass file by its display name ("" unknown).
  const std::string& FolderPath(const char* display) const;

 private:
  void EmitDone(bool wait);
  void Write(const std::string& text, bool toError);

  bool open_ = false;  // queue_->Back() is the open level: its pairs may follow
  std::unique_ptr<IdentityQueue> queue_;
  std::unordered_map<std::string, std::string> folderPaths_;
  std::string currentPath_;
  std::string currentDisplay_;
};
