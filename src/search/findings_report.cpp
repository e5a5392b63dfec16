#include "search/findings_report.h"

#include "search/report_lines.h"

const char* LevelFindings::Status() const {
  if (!matches.empty()) return "duplicate";
  if (unique) return "unique";
  if (problem != LevelProblem::None) return "invalid";
  return "registered";
}

const char* PassName(bool secondPass) {
  return secondPass ? "argument" : "folder";
}

std::string SystemPath(const char* path) {
  std::string p = path != nullptr ? path : "";
  for (char& c : p) {
    if (c == '\\') c = '/';
  }
  return p;
}

void FindingsReport::OnSetupRefused(SetupRefusal refusal) {
  Settle();
  out_.PrintError("%s",
                  refusal == SetupRefusal::MixGroupsExport ? kMixGroupsExport : kMixCheckModes);
}

void FindingsReport::OnWalk(const WalkRecord& walk) {
  Settle();
  out_.PrintError(walk.event == WalkEvent::Processing ? kProcessing : kNoFile, walk.path);
}

void FindingsReport::OnFolderPassEnd() {
  Settle();
  out_.PrintError("%s", kFolderPassEnd);
}

void FindingsReport::OnFileStart(const FileRecord& file) {
  Settle();
  currentPath_ = SystemPath(file.path);
  currentDisplay_ = file.displayName != nullptr ? file.displayName : "";
  if (!file.secondPass) folderPaths_[currentDisplay_] = currentPath_;
}

void FindingsReport::OnLevelJudged(const LevelRecord& l) {
  Settle();
  pending_ = true;
  LevelFindings& f = level_;
  f.path = currentPath_;
  f.display = currentDisplay_;
  f.secondPass = l.file->secondPass;
  f.number = l.number;
  f.firstLine = l.firstLine;
  f.lastLine = l.lastLine;
  f.rows = l.rows;
  f.columns = l.columns;
  f.boxes = l.boxes;
  f.goals = l.goals;
  f.problem = l.problem;
  f.hasTitle = l.title != nullptr;
  f.title = f.hasTitle ? l.title : "";
  f.hasIdentity = l.identity != nullptr;
  if (f.hasIdentity) f.identity = *l.identity;
  f.matches.clear();
  f.unique = false;
  f.uniqueListed = false;
}

void FindingsReport::OnPair(const PairRecord& p) {
  if (!pending_) return;  // a pair always follows its level's record
  level_.matches.emplace_back();
  MatchFinding& m = level_.matches.back();
  m.mark = p.markText;
  if (p.candidateName == nullptr) {
    m.path = level_.path;
    m.display = level_.display;
    m.folder = false;
  } else {
    m.path = FolderPath(p.candidateName);
    m.display = p.candidateName;
  }
  m.number = p.candidateNumber;
  m.firstLine = p.candidateFirstLine;
  m.lastLine = p.candidateLastLine;
  m.transform = p.transform;
  m.listed = p.listed;
  m.variant = p.variant;
}

void FindingsReport::OnUnique(const UniqueRecord& u) {
  if (!pending_) return;
  level_.unique = true;
  level_.uniqueListed = u.listed;
}

void FindingsReport::Settle() {
  if (!pending_) return;
  pending_ = false;
  EmitLevel(level_);
}

const std::string& FindingsReport::FolderPath(const char* display) const {
  static const std::string kUnknown;
  auto it = folderPaths_.find(display);
  return it != folderPaths_.end() ? it->second : kUnknown;
}
