/*
 * Writes the search's findings as tab-separated text: a header, then level lines built by the
 * AppendTsv helpers, and "near" lines for similar pairs. The inherited report drives the const
 * methods, which only fill the string or FileNames they are handed. Header and near lines go
 * straight to out_, so the near section settles the report before writing.
 */
#include "search/tsv_report.h"

#include "search/near_spelling.h"

namespace {

constexpr char kHeader[] =
    "path\tnumber\tfirst_line\tlast_line\tstatus\tmark\tmatch_path\tmatch_number\tid\texact_"
    "id\tscse_unique_id\tscse_exact_id";
// Starts with its own tab because it is appended directly after kLevelColumns; solutions_ also
// goes to the line builders, so header and rows must change together.
constexpr char kSolutionColumns[] = "\tsolutions\tcarried";
// After the identities: the level as read (the solution counts follow).
constexpr char kLevelColumns[] = "\ttitle\trows\tcolumns\tboxes\tgoals\tproblem";

void AppendNumber(std::string& out, int32_t n) {
  out += std::to_string(n);
}

}  // namespace

TsvReport::TsvReport(ReportOut& out, ReportOut& messages, int jobs, bool solutions)
    : FindingsReport(out, messages, jobs, false), solutions_(solutions) {}

void TsvReport::OnRunStart() {
  out_.Write(kHeader);
  out_.Write(kLevelColumns);
  if (solutions_) out_.Write(kSolutionColumns);
  out_.Write("\n");
}

// Settles here because virtual calls made from the base destructor would no longer reach this
// class's overrides.
TsvReport::~TsvReport() {
  Settle();
}

// Null pieces with zero sizes: nothing prepared is handed over, unlike in ComposeLevel.
void TsvReport::RenderLevel(const LevelFindings& l, std::string& line) const {
  line.clear();
  AppendTsvLevelLine(l, solutions_, nullptr, 0, 0, line);
}

void TsvReport::ComposeLevel(const LevelFindings& l, const char* pieces, size_t headSize,
                             size_t bodySize, std::string& line) const {
  line.clear();
  AppendTsvLevelLine(l, solutions_, pieces, headSize, bodySize, line);
}

void TsvReport::MakeNames(FileNames& file) const {
  file.names.clear();
  AppendTsvFileNames(file, file.names);
  file.namesMade = true;
}

// The pass is recorded even though the text doesn't depend on it.
void TsvReport::MakeLevelOpening(FileNames& file, bool secondPass) const {
  file.levelOpening.clear();
  AppendTsvLevelOpening(file, file.levelOpening);  // the same for either pass
  file.openingSecondPass = secondPass;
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
    // With no changes this last field stays empty. A change at row 2, column 5 from '$' to floor
    // gives "2,5:$-".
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
