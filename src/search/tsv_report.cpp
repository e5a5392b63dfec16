#include "search/tsv_report.h"

#include "search/near_spelling.h"

namespace {

constexpr char kHeader[] =
    "path\tnumber\tfirst_line\tlast_line\tstatus\tmark\tmatch_path\tmatch_number\tid\texact_"
    "id\tscse_unique_id\tscse_exact_id";
constexpr char kSolutionColumns[] = "\tsolutions\tcarried";
// After the identities: the level as read (the solution counts follow).
constexpr char kLevelColumns[] = "\ttitle\trows\tcolumns\tboxes\tgoals\tproblem";

void AppendNumber(std::string& out, int32_t n) {
  out += std::to_string(n);
}

// The match a level's line shows: its first (a level's pairs are listed
// all or none, so the first is listed whenever any is).
const MatchFinding* ShownMatch(const LevelFindings& l) {
  return l.matches.empty() ? nullptr : &l.matches.front();
}

}  // namespace

void AppendTsvField(std::string& out, const std::string& bytes) {
  for (char c : bytes) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        out += c;
    }
  }
}

TsvReport::TsvReport(ReportOut& out, ReportOut& messages, int jobs, bool solutions)
    : FindingsReport(out, messages, jobs, false), solutions_(solutions) {}

void TsvReport::OnRunStart() {
  out_.Write(kHeader);
  out_.Write(kLevelColumns);
  if (solutions_) out_.Write(kSolutionColumns);
  out_.Write("\n");
}

TsvReport::~TsvReport() {
  Settle();
}

void TsvReport::RenderLevel(const LevelFindings& l, std::string& s) const {
  const bool valid = l.problem == LevelProblem::kNone;
  const LevelIdentity& id = l.identity;
  const bool ids = valid && l.hasIdentity && id.hasIds;
  const bool scse = valid && l.hasIdentity && id.hasScse;
  const MatchFinding* m = ShownMatch(l);
  s.clear();
  AppendTsvField(s, l.file->path);
  s += '\t';
  AppendNumber(s, l.number);
  s += '\t';
  AppendNumber(s, l.firstLine);
  s += '\t';
  AppendNumber(s, l.lastLine);
  s += '\t';
  s += l.Status();
  s += '\t';
  if (m != nullptr) s += m->mark;
  s += '\t';
  if (m != nullptr) AppendTsvField(s, m->file->path);
  s += '\t';
  if (m != nullptr) AppendNumber(s, m->number);
  s += '\t';
  if (ids) s += id.ids.id;
  s += '\t';
  if (ids) s += id.ids.exactId;
  s += '\t';
  if (scse) s += id.scse.uniqueId;
  s += '\t';
  if (scse) s += id.scse.exactId;
  s += '\t';
  if (l.hasTitle) AppendTsvField(s, l.title);
  s += '\t';
  AppendNumber(s, l.rows);
  s += '\t';
  AppendNumber(s, l.columns);
  s += '\t';
  AppendNumber(s, l.boxes);
  s += '\t';
  AppendNumber(s, l.goals);
  s += '\t';
  const char* problem = ProblemName(l.problem);
  if (problem != nullptr) s += problem;
  if (solutions_) {
    uint32_t stored = 0;
    for (const CheckedSolution& c : l.solutions) stored += c.savedGame ? 0 : 1;
    s += '\t';
    AppendNumber(s, static_cast<int32_t>(stored));
    s += '\t';
    AppendNumber(s, static_cast<int32_t>(l.carried.size()));
  }
  s += '\n';
}

void TsvReport::OnNearSection(const NearSectionRecord& section) {
  Settle();
  std::string s;
  for (size_t i = 0; i < section.count; ++i) {
    const NearPairRecord& p = section.pairs[i];
    s = "near\t";
    AppendTsvField(s, SystemPath(p.level.path));
    for (int32_t n : {p.level.number, p.level.firstLine, p.level.lastLine}) {
      s += '\t';
      AppendNumber(s, n);
    }
    s += '\t';
    AppendTsvField(s, SystemPath(p.match.path));
    for (int32_t n : {p.match.number, p.match.firstLine, p.match.lastLine, p.distance}) {
      s += '\t';
      AppendNumber(s, n);
    }
    s += '\t';
    s += TransformName(p.transform);
    s += '\t';
    // Each change as row,column:this other, floor as '-'; separated by ';'.
    for (uint32_t c = 0; c < p.changeCount; ++c) {
      const NearChange& change = p.changes[c];
      if (c > 0) s += ';';
      AppendNumber(s, change.row);
      s += ',';
      AppendNumber(s, change.column);
      s += ':';
      for (uint8_t kind : {change.thisKind, change.otherKind}) {
        const char k = KindCharacter(kind);
        s += k == ' ' ? '-' : k;
      }
    }
    s += '\n';
    out_.Write(s.c_str());
  }
}
