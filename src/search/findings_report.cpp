#include "search/findings_report.h"

#include <cassert>
#include <cstdio>
#include <cstring>

#include "analysis/render.h"
#include "collection/collection_reader.h"
#include "search/identity_queue.h"
#include "search/input_messages.h"
#include "search/level_line.h"
#include "search/report_lines.h"

namespace {

// Levels held at most while their identities are computed.
constexpr size_t kPendingLevels = 2048;
// Pairs held at most in the levels waiting before the open one: under -*
// a level may have thousands, so the wait is bounded by them too.
constexpr size_t kPendingMatches = 1 << 15;
// A slot keeps at most this room once its level is written, so that a
// level with many pairs leaves no lasting memory behind.
constexpr size_t kKeptMatches = 8;
constexpr size_t kKeptLineBytes = 2 << 10;
// Lines are reserved up to this room before their identities: a huge
// level's room is left to the renderer, which knows it once they are made
// (and their buffers are given back).
constexpr size_t kReservedLineBytes = size_t{1} << 20;

}  // namespace

const char* PassName(bool secondPass) {
  return secondPass ? "argument" : "folder";
}

// A null path gives an empty string; a\b.txt becomes a/b.txt.
std::string SystemPath(const char* path) {
  std::string p = path != nullptr ? path : "";
  for (char& c : p) {
    if (c == '\\') c = '/';
  }
  return p;
}

FindingsReport::FindingsReport(ReportOut& out, ReportOut& messages, int jobs, bool everyMatch)
    : out_(out),
      messages_(messages),
      everyMatch_(everyMatch),
      queue_(new IdentityQueue(jobs, kPendingLevels, *this)),
      files_(1),  // the names of levels before any file: none
      current_(&files_.front()) {}

// By now the derived part is gone, so no RenderLevel call may still be due. Defined here because
// unique_ptr needs the complete IdentityQueue to delete it.
FindingsReport::~FindingsReport() = default;  // a renderer's destructor settles

void FindingsReport::OnSetupRefused(SetupRefusal refusal) {
  Settle();
  out_.PrintError("%s",
                  refusal == SetupRefusal::kMixGroupsExport ? kMixGroupsExport : kMixCheckModes);
}

namespace {

std::string WithoutLineEnd(std::string text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace

void FindingsReport::DeliverMessage(const std::string& text) {
  Deliver(errorIsTerminal_ ? LineShownOnTerminal(text) : text, true);
}

void FindingsReport::OnWalk(const WalkRecord& walk) {
  const std::string text = WalkMessage(walk);
  DeliverMessage(text);
  const char* kind = WalkErrorKind(walk.event);
  if (kind == nullptr) return;
  std::string path = SystemPath(walk.path);
  // The name of a Backslash entry keeps its '\': it is no separator there.
  if (walk.nameStart != 0)
    path.replace(walk.nameStart, std::string::npos, walk.path + walk.nameStart);
  EmitError(path, kind, WithoutLineEnd(text));
}

void FindingsReport::FileMessages(const FileRecord& file) {
  if (file.xmlFault != nullptr) {
    DeliverMessage(XmlFaultMessage(file));
    EmitError(SystemPath(file.path), "xml",
              FormatText("XML error at line %llu: %s",
                         static_cast<unsigned long long>(file.xmlFaultLine), file.xmlFault));
  }
  if (file.otherRoot != nullptr) {
    const std::string text = NotSlcMessage(file);
    DeliverMessage(text);
    EmitError(SystemPath(file.path), "not_slc", WithoutLineEnd(text));
  }
  if (file.readError != 0) {
    const std::string text = FormatText(kCanNotRead, file.path, ReadErrorText(file.readError));
    DeliverMessage(text);
    EmitError(SystemPath(file.path), "unreadable", WithoutLineEnd(text));
  }
}

void FindingsReport::OnCopyRefused(const CopyRefusal& refusal) {
  const std::string text = CopyRefusalMessage(refusal, refusal.path);
  DeliverMessage(text);
  EmitError(SystemPath(refusal.path), refusal.error == 0 ? "changed" : "unreadable",
            WithoutLineEnd(text));
}

void FindingsReport::OnFolderPassEnd() {
  Deliver(kFolderPassEnd, true);
}

void FindingsReport::OnFileStart(const FileRecord& file) {
  // A level read from its pieces was closed at its file's end, while they were there.
  assert(!open_ || openPieces_ == nullptr);
  CloseLevel();
  files_.emplace_back();
  files_.back().path = SystemPath(file.path);
  files_.back().display = file.displayName != nullptr ? file.displayName : "";
  current_ = &files_.back();
  MakeNames(files_.back());
  MakeLevelOpening(files_.back(), file.secondPass);
  if (!file.secondPass) {
    const FileNames*& named = folderFiles_.try_emplace(current_->display, nullptr).first->second;
    // The name may have stood for another file, or for none, when looked up
    // before: it stands for this one now.
    if (named != nullptr || unknownFiles_.count(current_->display) != 0) folderByText_.clear();
    named = current_;
    lastFolder_ = nullptr;
  }
}

void FindingsReport::OnDiagnostic(const DiagnosticRecord& d) {
  const char* name = d.file->path;
  const std::string shown = errorIsTerminal_ ? ShownOnTerminal(name) : name;
  messages_.Write(DiagnosticMessage(d, shown.c_str()).c_str());
}

void FindingsReport::OnDump(const DumpRecord& d) {
  messages_.Write(DumpText(*d.dump, d.number, d.firstLine, d.lastLine).c_str());
}

void FindingsReport::OnLevelJudged(const LevelRecord& l) {
  CloseLevel();
  if (queue_->Full()) EmitDone(true);  // at least the oldest one
  while (pendingMatches_ > kPendingMatches && !queue_->Empty()) EmitDone(true);
  open_ = true;
  PendingLevel& pending = queue_->Back();
  pending.isLine = false;
  pending.toError = false;  // the slot may have held a line for standard error
  LevelFindings& f = pending.findings;
  f.file = current_;
  f.secondPass = l.file->secondPass;
  f.number = l.number;
  f.firstLine = l.firstLine;
  f.lastLine = l.lastLine;
  f.rows = l.rows;
  f.columns = l.columns;
  f.boxes = l.boxes;
  f.goals = l.goals;
  f.problem = l.problem;
  f.hasIdentity = l.idJob != nullptr || l.madeIdentity != nullptr;
  computeOpen_ = l.idJob != nullptr;
  pending.fromPieces = l.linePieces != nullptr;
  pending.ready = false;
  pending.expand = !pending.fromPieces && l.madeIdentity != nullptr;
  openPieces_ = nullptr;
  if (pending.fromPieces) {
    // Its line is made from these, read where they are until the level is
    // closed (at the latest by the end of its file): no title, author or
    // identity to copy.
    const LinePieces& line = *l.linePieces;
    openPieces_ = reinterpret_cast<const char*>(l.madeStore + line.offset);
    openHead_ = line.headSize;
    openBody_ = line.bodySize;
    f.hasTitle = false;
    f.hasAuthor = false;
  } else {
    f.hasTitle = l.title != nullptr;
    f.title = f.hasTitle ? l.title : "";
    const CountedString* author = l.level != nullptr ? &l.level->author : nullptr;
    f.hasAuthor = author != nullptr && !author->IsEmpty();
    f.author.assign(f.hasAuthor ? author->Text() : "", f.hasAuthor ? author->Size() : 0);
  }
  if (pending.expand) {
    CopyMadeIdentity(*l.madeIdentity, l.madeStore, pending.made, pending.madeRows);
  } else if (l.idJob != nullptr) {
    pending.job = *l.idJob;  // the storage of the slot's copy is reused
  }
  f.matches.clear();
  f.unique = false;
  f.uniqueListed = false;
  f.showSolutions = l.solutions != nullptr;
  f.solutions.clear();
  f.carried.clear();
  if (l.solutions != nullptr) f.solutions = l.solutions->own;
}

void FindingsReport::OnPair(const PairRecord& p) {
  if (!open_) return;  // a pair always follows its level's record
  LevelFindings& level = queue_->Back().findings;
  if (!everyMatch_ && !level.matches.empty()) return;
  if (pendingMatches_ + level.matches.size() > kPendingMatches) {
    while (!queue_->Empty()) EmitDone(true);  // the levels before this one
  }
  level.matches.emplace_back();
  MatchFinding& m = level.matches.back();
  m.mark = p.markText;
  m.folder = p.candidateName != nullptr;
  m.file = m.folder ? &FolderFile(p.candidateName) : level.file;
  m.number = p.candidateNumber;
  m.firstLine = p.candidateFirstLine;
  m.lastLine = p.candidateLastLine;
  m.transform = p.transform;
  m.listed = p.listed;
  m.variant = p.variant;
}

void FindingsReport::OnCarried(const LevelSolutions& s) {
  if (!open_) return;
  LevelFindings& level = queue_->Back().findings;
  for (const CarriedSolution& c : s.carried) {
    level.carried.emplace_back();
    CarriedFinding& f = level.carried.back();
    f.folder = c.fromName != nullptr;
    f.file = f.folder ? &FolderFile(c.fromName) : level.file;
    f.number = c.fromNumber;
    f.solution = c;
  }
}

void FindingsReport::OnUnique(const UniqueRecord& u) {
  if (!open_) return;
  LevelFindings& level = queue_->Back().findings;
  level.unique = true;
  level.uniqueListed = u.listed;
}

void FindingsReport::OnFileLevelsEnd(const FileRecord&) {
  CloseLevel();  // its pieces go with the file
}

void FindingsReport::CloseLevel() {
  if (!open_) return;
  open_ = false;
  PendingLevel& p = queue_->Back();
  p.ready = p.fromPieces;  // composed here: a worker has nothing left to do
  if (p.ready) {
    ComposeLevel(p.findings, openPieces_, openHead_, openBody_, p.line);
    if (queue_->Empty()) {
      // Nothing before it waits: written now, its slot left for the next level.
      WriteLevelLine(p.line);
      TrimSlot(p);
      return;
    }
  } else {
    const size_t room = LineRoom(p.findings);
    if (room > p.line.capacity() && room <= kReservedLineBytes) {
      std::string().swap(p.line);  // nothing to copy
      p.line.reserve(room);
    }
  }
  pendingMatches_ += p.findings.matches.size();
  queue_->Push(computeOpen_);
  EmitDone(false);
}

void FindingsReport::TrimSlot(PendingLevel& p) {
  std::vector<MatchFinding>& matches = p.findings.matches;
  if (matches.capacity() > kKeptMatches) std::vector<MatchFinding>().swap(matches);
  if (p.line.capacity() > kKeptLineBytes) std::string().swap(p.line);
}

void FindingsReport::WriteLevelLine(const std::string& line) {
  out_.Write(line.data(), line.size());  // a level's line holds no NUL: its fields are escaped
}

void FindingsReport::EmitDone(bool wait) {
  // Waiting, the first level is emitted whatever follows.
  for (PendingLevel* p = queue_->Front(wait); p != nullptr; p = queue_->Front(false)) {
    if (p->isLine) {
      Write(p->line, p->toError);
    } else {
      WriteLevelLine(p->line);  // rendered with its identity
      pendingMatches_ -= p->findings.matches.size();
    }
    TrimSlot(*p);
    queue_->Pop();
  }
}

void FindingsReport::Write(const std::string& text, bool toError) {
  if (toError) {
    out_.PrintError("%s", text.c_str());
  } else {
    out_.Write(text.c_str());
  }
}

void FindingsReport::Deliver(const std::string& text, bool toError) {
  CloseLevel();
  // With nothing pending the text can go out at once; otherwise it takes a slot, and waits for a
  // free one if the ring is full.
  if (queue_->Empty()) {
    Write(text, toError);
    return;
  }
  if (queue_->Full()) EmitDone(true);
  PendingLevel& p = queue_->Back();
  p.isLine = true;
  p.toError = toError;
  p.line = text;
  // No identity to compute; isLine also keeps the queue from rendering over the text.
  queue_->Push(false);
}

void FindingsReport::Settle() {
  CloseLevel();
  while (!queue_->Empty()) EmitDone(true);
}

const std::string& FindingsReport::FolderPath(const char* display) const {
  static const std::string kUnknown;
  auto it = folderFiles_.find(display);
  return it != folderFiles_.end() ? it->second->path : kUnknown;
}

const FileNames& FindingsReport::FolderFile(const char* display) {
  // The pairs of a level mostly name one file after another: no hashing.
  if (lastFolder_ != nullptr && lastFolder_->display == display) return *lastFolder_;
  // Under -* they name many files in turn: the text's address, not its hash.
  const auto known = folderByText_.find(display);
  if (known != folderByText_.end() && known->second->display == display) {
    lastFolder_ = known->second;
    return *lastFolder_;
  }
  auto it = folderFiles_.find(display);
  if (it != folderFiles_.end()) {
    lastFolder_ = it->second;
  } else {
    FileNames& unknown = unknownFiles_[display];
    if (!unknown.namesMade) {
      unknown.display = display;
      MakeNames(unknown);
    }
    lastFolder_ = &unknown;
  }
  folderByText_[display] = lastFolder_;
  return *lastFolder_;
}
