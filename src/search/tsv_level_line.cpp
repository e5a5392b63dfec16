/*
 * Builds one line of tab-separated fields by appending to the caller's string, in the order
 * opening, number, head, status, body, closing. The parts must agree on who writes each tab: the
 * head and the closing start with one, the status part has one at both ends, and the body has them
 * only between its fields. Empty fields keep their tabs, so the columns stay in place. The head
 * and body can also come ready made from the caller.
 */
#include "search/tsv_level_line.h"

namespace {

// The match a level's line shows: its first (a level's pairs are listed
// all or none, so the first is listed whenever any is).
const MatchFinding* ShownMatch(const LevelFindings& l) {
  return l.matches.empty() ? nullptr : &l.matches.front();
}

void AppendNames(const FileNames& file, std::string& out) {
  // The flag decides, not whether the text is empty; names already made are taken as they are,
  // without escaping them again.
  if (file.namesMade) {
    out += file.names;
  } else {
    AppendTsvFileNames(file, out);
  }
}

// The status field to the match's number field, each with its tab.
void AppendTsvLevelStatus(const LevelFindings& l, std::string& line) {
  const MatchFinding* m = ShownMatch(l);
  // Each literal below holds the same five tabs as the general path, around empty mark, name and
  // number fields, so a field added there must be added here too. A duplicate with no match to
  // show breaks out of the switch and gets its tabs from the general path.
  if (m == nullptr) {  // most levels: one append
    switch (l.StatusOf()) {
      case LevelStatus::kDuplicate:
        break;
      case LevelStatus::kUnique:
        line += "\tunique\t\t\t\t";
        return;
      case LevelStatus::kInvalid:
        line += "\tinvalid\t\t\t\t";
        return;
      case LevelStatus::kRegistered:
        line += "\tregistered\t\t\t\t";
        return;
    }
  }
  line += '\t';
  line += l.Status();
  line += '\t';
  if (m != nullptr) line += m->mark;
  line += '\t';
  if (m != nullptr) AppendNames(*m->file, line);
  line += '\t';
  if (m != nullptr) AppendDecimal(line, m->number);
  line += '\t';
}

// The solution count fields when asked for, and the line feed.
void AppendTsvLevelClosing(const LevelFindings& l, bool solutions, std::string& line) {
  if (solutions) {
    uint32_t stored = 0;
    // Saved games are not counted as stored solutions: two solutions and one saved game give 2.
    for (const CheckedSolution& c : l.solutions) stored += c.savedGame ? 0 : 1;
    line += '\t';
    AppendDecimal(line, static_cast<int32_t>(stored));
    line += '\t';
    AppendDecimal(line, static_cast<int32_t>(l.carried.size()));
  }
  line += '\n';
}

}  // namespace

void AppendTsvLevelOpening(const FileNames& file, std::string& line) {
  AppendNames(file, line);
  line += '\t';
}

void AppendTsvField(std::string& out, const char* bytes, size_t size) {
  // For the three bytes 'a', tab, 'b', the first pass appends "a" and the escape and moves i to 2;
  // the second appends "b" and returns. An empty field appends nothing.
  for (size_t i = 0; i < size;) {
    // A run of bytes kept as they are goes in at once.
    size_t end = i;
    while (end < size && bytes[end] != '\\' && bytes[end] != '\t' && bytes[end] != '\n' &&
           bytes[end] != '\r' && bytes[end] != '\0') {
      ++end;
    }
    out.append(bytes + i, end - i);
    if (end == size) return;
    switch (bytes[end]) {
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
      // Only NUL gets here, since the scan stops at no other byte without a case above.
      default:
        out += "\\0";
    }
    i = end + 1;
  }
}

void AppendTsvFileNames(const FileNames& file, std::string& out) {
  AppendTsvField(out, file.path);
}

void AppendTsvLevelHead(const LevelFacts& f, std::string& out) {
  out += '\t';
  AppendDecimal(out, f.firstLine);
  out += '\t';
  AppendDecimal(out, f.lastLine);
}

void AppendTsvLevelBody(const LevelFacts& f, bool valid, const IdentityView& id, std::string& out) {
  // An invalid level leaves all four id fields empty even if the view has ids.
  const bool ids = valid && id.hasIds;
  const bool scse = valid && id.hasScse;
  if (ids) out.append(id.id, id.idSize);
  out += '\t';
  if (ids) out.append(id.exactId, id.exactIdSize);
  out += '\t';
  if (scse) out.append(id.scseUniqueId, id.scseUniqueIdSize);
  out += '\t';
  if (scse) out.append(id.scseExactId, id.scseExactIdSize);
  out += '\t';
  if (f.title != nullptr) AppendTsvField(out, f.title, f.titleSize);
  out += '\t';
  AppendDecimal(out, f.rows);
  out += '\t';
  AppendDecimal(out, f.columns);
  out += '\t';
  AppendDecimal(out, f.boxes);
  out += '\t';
  AppendDecimal(out, f.goals);
  out += '\t';
  const char* problem = ProblemName(f.problem);
  if (problem != nullptr) out += problem;
}

void AppendTsvLevelLine(const LevelFindings& l, bool solutions, const char* pieces, size_t headSize,
                        size_t bodySize, std::string& line) {
  // Ready-made pieces hold the head's headSize bytes directly followed by the body's bodySize
  // bytes. The facts are then not used, so they are gathered only when pieces is null.
  const LevelFacts facts = pieces == nullptr ? FactsOfFindings(l) : LevelFacts();
  if (!l.file->levelOpening.empty()) {
    line += l.file->levelOpening;
  } else {
    AppendTsvLevelOpening(*l.file, line);
  }
  AppendDecimal(line, l.number);
  if (pieces != nullptr) {
    line.append(pieces, headSize);
  } else {
    AppendTsvLevelHead(facts, line);
  }
  AppendTsvLevelStatus(l, line);
  if (pieces != nullptr) {
    line.append(pieces + headSize, bodySize);
  } else {
    const bool valid = l.problem == LevelProblem::kNone;
    AppendTsvLevelBody(facts, valid, l.hasIdentity ? ViewOfIdentity(l.identity) : IdentityView(),
                       line);
  }
  AppendTsvLevelClosing(l, solutions, line);
}
