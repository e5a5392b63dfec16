// The base of the machine-readable reports: gathers each level's record,
// its pairs and its unique verdict, and hands the level over once whole.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/report_out.h"
#include "search/report_sink.h"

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

// Buffers one level at a time and prints the messages that stay text on
// standard error (walk, folder pass end, refused options). A renderer
// implements EmitLevel; every other record it overrides must call Settle()
// first, and its destructor too.
class FindingsReport : public ReportSink {
 public:
  explicit FindingsReport(ReportOut& out) : out_(out) {}
  void OnSetupRefused(SetupRefusal refusal) override;
  void OnWalk(const WalkRecord& walk) override;
  void OnFileStart(const FileRecord& file) override;
  void OnLevelJudged(const LevelRecord& level) override;
  void OnPair(const PairRecord& pair) override;
  void OnUnique(const UniqueRecord& unique) override;
  void OnFolderPassEnd() override;

 protected:
  ReportOut& out_;
  // Emits the pending level, if any.
  void Settle();
  virtual void EmitLevel(const LevelFindings& level) = 0;
  // The system path of a folder-pass file by its display name ("" unknown).
  const std::string& FolderPath(const char* display) const;

 private:
  bool pending_ = false;
  LevelFindings level_;
  std::unordered_map<std::string, std::string> folderPaths_;
  std::string currentPath_;
  std::string currentDisplay_;
};
