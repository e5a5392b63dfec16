// The base of the machine-readable reports: gathers each level's record,
// its pairs and its unique verdict, and hands the level over once whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>

#include "foundation/report_out.h"
#include "search/level_findings.h"
#include "search/report_sink.h"

class IdentityQueue;
struct PendingLevel;

// "folder" or "argument".
const char* PassName(bool secondPass);
// The path with every '\' turned into '/', as the system opens it.
std::string SystemPath(const char* path);

// Buffers the levels whose identities are still being computed (on `jobs`
// threads; 1: inline), emits them in order, and prints the messages that
// stay text on standard error (walk, folder pass end, refused options; the
// reader's diagnostics and the dumps through messages, at once). A
// renderer implements RenderLevel; every other record it overrides must call
// Settle() (or CloseLevel() when it prints nothing) first, and its destructor Settle().
class FindingsReport : public ReportSink, public LevelRenderer {
 public:
  // messages: where the diagnostics' and the dumps' text goes (standard error), not owned.
  // everyMatch: each level keeps all its pairs; else the first only (a
  // renderer that shows one).
  FindingsReport(ReportOut& out, ReportOut& messages, int jobs, bool everyMatch = true);
  ~FindingsReport() override;
  void OnSetupRefused(SetupRefusal refusal) override;
  void OnWalk(const WalkRecord& walk) override;
  void OnCopyRefused(const CopyRefusal& refusal) override;
  void OnFileStart(const FileRecord& file) override;
  void OnDiagnostic(const DiagnosticRecord& diagnostic) override;
  void OnDump(const DumpRecord& dump) override;
  void OnLevelJudged(const LevelRecord& level) override;
  void OnPair(const PairRecord& pair) override;
  void OnUnique(const UniqueRecord& unique) override;
  void OnCarried(const LevelSolutions& solutions) override;
  void OnFileLevelsEnd(const FileRecord& file) override;
  void OnFolderPassEnd() override;
  // Standard error is a terminal: the messages about inputs show the control
  // characters of names as '?' there (the data keep every byte).
  void SetErrorIsTerminal(bool terminal) { errorIsTerminal_ = terminal; }

 protected:
  ReportOut& out_;
  ReportOut& messages_;
  // Emits every pending level, waiting for their identities.
  void Settle();
  // Hands the open level, if any, to the queue, and emits the levels done.
  void CloseLevel();
  // Writes text (standard error when toError is set) after the pending
  // levels: now, or queued behind them.
  void Deliver(const std::string& text, bool toError);
  // The system path of a folder-pass file by its display name ("" unknown).
  const std::string& FolderPath(const char* display) const;
  // The names of a folder-pass file by its display name (path "" when
  // unknown), kept for the run.
  const FileNames& FolderFile(const char* display);
  // The standard-error lines about a file just read (malformed XML, another
  // root element, a failed read), each with its EmitError; for OnFileRead.
  void FileMessages(const FileRecord& file);
  // An input failure or a skipped entry, for the renderer that shows them
  // as data (path as the system opens it); called after its standard-error line.
  virtual void EmitError(const std::string& /*path*/, const char* /*kind*/,
                         const std::string& /*message*/) {}

 private:
  void EmitDone(bool wait);
  void WriteLevelLine(const std::string& line);
  static void TrimSlot(PendingLevel& p);         // what a written slot keeps
  void DeliverMessage(const std::string& text);  // a message line onto standard error
  void Write(const std::string& text, bool toError);

  bool errorIsTerminal_ = false;
  const bool everyMatch_;
  bool open_ = false;          // queue_->Back() is the open level: its pairs may follow
  bool computeOpen_ = false;   // the open level's identity is still to be computed
  size_t pendingMatches_ = 0;  // pairs of the levels pushed and not written
  // The open level's line pieces, in its file's store (null: none).
  const char* openPieces_ = nullptr;
  uint32_t openHead_ = 0;
  uint32_t openBody_ = 0;
  std::unique_ptr<IdentityQueue> queue_;
  // Every file's names, for the run: a deque keeps them in place.
  std::deque<FileNames> files_;
  const FileNames* current_;                                       // the file read last
  std::unordered_map<std::string, const FileNames*> folderFiles_;  // by display name
  std::unordered_map<std::string, FileNames> unknownFiles_;        // by display name
  const FileNames* lastFolder_ = nullptr;                          // FolderFile's last answer
  // FolderFile's answers by the address of the name asked for (a pair's
  // candidate names its file by one text for the run), each checked against
  // the name; cleared when a name may stand for another file.
  std::unordered_map<const char*, const FileNames*> folderByText_;
};
