/*
 * Builds a level's JSON object as one line, appended to the caller's string. AppendJsonLevelLine
 * sets the order: opening, number, head, status, body, closing. Head and body are either copied
 * from bytes made ahead or rendered here from the findings, and both ways must give the same
 * members. The pieces after the number start with their own comma, so they join by plain
 * appending. Solutions alone go through a JsonWriter, whose text is then spliced into the line.
 */
#include "search/json_level_line.h"

#include <cstring>

#include "analysis/transform_names.h"
#include "foundation/json_writer.h"
#include "search/findings_report.h"

namespace {

// A string, or null for none.
void AppendTextOrNull(std::string& out, const char* text, size_t size) {
  // The null pointer decides, not the size: an empty text that is present stays a string.
  if (text == nullptr) {
    out += "null";
  } else {
    AppendJsonString(out, text, size);
  }
}

void AppendText(std::string& out, const char* text) {
  // strlen must not see a null pointer, so the size is then 0 and goes unused.
  AppendTextOrNull(out, text, text != nullptr ? std::strlen(text) : 0);
}

void PutText(JsonWriter& w, const char* text) {
  if (text == nullptr) {
    w.Null();
    return;
  }
  w.String(text, std::strlen(text));
}

// A count of a solving replay; null for one that does not solve.
void PutCount(JsonWriter& w, const char* key, bool solves, uint32_t count) {
  // The key is written either way, so the object keeps the same members whether or not the replay
  // solves.
  w.Key(key);
  if (solves) {
    w.Int(count);
  } else {
    w.Null();
  }
}

// The level's stored solutions (saved games apart) and the carried ones, as
// members of the object open in w.
void WriteSolutions(JsonWriter& w, const LevelFindings& l) {
  // Two passes over the same list, solutions first, then saved games; each array is written even
  // when it stays empty.
  for (const bool saved : {false, true}) {
    w.Key(saved ? "saved_games" : "solutions");
    w.BeginArray();
    for (const CheckedSolution& s : l.solutions) {
      if (s.savedGame != saved) continue;
      const ReplayResult& r = s.result;
      w.BeginObject();
      w.Key("moves");
      w.String(s.moves);
      w.Key("first_line");
      w.Int(s.firstLine);
      w.Key("last_line");
      w.Int(s.lastLine);
      // A saved game gets its moves and lines alone; the replay's results are left out.
      if (!saved) {
        PutCount(w, "move_count", r.solves, r.moves);
        PutCount(w, "push_count", r.solves, r.pushes);
        w.Key("solves");
        w.Bool(r.solves);
        w.Key("fails_at");
        if (r.solves) {
          w.Null();
        } else {
          w.Int(r.failsAt);
        }
        w.Key("reason");
        if (r.solves) {
          // For a bad letter the text follows the letter itself, so a letter q gives 'q' is and
          // then the stop's text.
          w.Null();
        } else if (r.stop == ReplayStop::kBadLetter) {
          std::string reason = "'";
          reason += r.letter;
          reason += "' is ";
          reason += ReplayStopText(r.stop);
          w.String(reason);
        } else {
          PutText(w, ReplayStopText(r.stop));
        }
      }
      w.EndObject();
    }
    w.EndArray();
  }
  w.Key("carried");
  w.BeginArray();
  for (const CarriedFinding& c : l.carried) {
    w.BeginObject();
    w.Key("path");
    w.String(c.file->path);
    w.Key("display");
    w.String(c.file->display);
    w.Key("pass");
    PutText(w, PassName(!c.folder));
    w.Key("number");
    w.Int(c.number);
    w.Key("moves");
    w.String(c.solution.moves);
    w.Key("walk");
    w.Int(c.solution.walk);
    w.Key("move_count");
    w.Int(c.solution.moveCount);
    w.Key("push_count");
    w.Int(c.solution.pushCount);
    w.EndObject();
  }
  w.EndArray();
}

// Whether any byte of the 8 in x needs an escape in a JSON string: below
// 0x20, 0x80 or above (not ASCII), '"' or '\\'.
inline bool AnyEscaped(uint64_t x) {
  // Tests 8 bytes at once, each leaving its answer in its own top bit. XOR with a repeated
  // character turns a matching byte into 0, and 0 - 1 = 0xff sets the top bit, while '#' against
  // '"' gives 1 - 1 = 0 and stays clear.
  constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  const uint64_t quote = x ^ (kOnes * '"'), backslash = x ^ (kOnes * '\\');
  const uint64_t below = (x - kOnes * 0x20) & ~x;  // a byte below 0x20 (or at 0x80 and above)
  const uint64_t zero = ((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash);
  // A subtraction can borrow from the next higher byte and mark it wrongly, but a borrow starts
  // only at a byte that needs an escape itself, so the answer for the whole word is still right.
  // Bytes of 0x80 and above are caught by x itself.
  return ((x | below | zero) & kHighs) != 0;
}

// True when every byte of the canonical rows stands for itself in a JSON
// string, as the drawing's characters do.
bool RowsArePlain(const IdentityView& id) {
  for (size_t r = 0; r < id.rowCount; ++r) {
    const char* row = id.rows + r * id.rowStride;
    // A row of 19 cells is read as words at 0 and 8, then as single bytes 16 to 18. Nothing past
    // rowWidth is read, even where rowStride is larger.
    size_t i = 0;
    for (; i + 8 <= id.rowWidth; i += 8) {
      uint64_t word;
      // memcpy, because a row need not start at an address aligned for a uint64_t.
      std::memcpy(&word, row + i, 8);
      if (AnyEscaped(word)) return false;
    }
    for (; i < id.rowWidth; ++i) {
      const uint8_t c = static_cast<uint8_t>(row[i]);
      // The same test as AnyEscaped, byte by byte; the two must agree, or the plain path would
      // copy a byte that needs an escape.
      if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') return false;
    }
  }
  return true;
}

// A string of hexadecimal digits (an id), which need no escape.
void AppendDigits(std::string& out, const char* digits, size_t size) {
  out += '"';
  out.append(digits, size);
  out += '"';
}

// The names of a file: kept once per file when the report made them.
void AppendNames(const FileNames& file, std::string& out) {
  if (file.namesMade) {
    out += file.names;
  } else {
    AppendJsonFileNames(file, out);
  }
}

// The number of a level or match and its first and last line.
void AppendPlace(std::string& out, int32_t number, int32_t firstLine, int32_t lastLine) {
  out += ",\"number\":";
  AppendDecimal(out, number);
  out += ",\"first_line\":";
  AppendDecimal(out, firstLine);
  out += ",\"last_line\":";
  AppendDecimal(out, lastLine);
}

void AppendJsonLevelStatus(const LevelFindings& l, std::string& line) {
  // The member whole, a status being a plain word.
  switch (l.StatusOf()) {
    case LevelStatus::kDuplicate:
      line += ",\"status\":\"duplicate\"";
      return;
    case LevelStatus::kUnique:
      line += ",\"status\":\"unique\"";
      return;
    case LevelStatus::kInvalid:
      line += ",\"status\":\"invalid\"";
      return;
    case LevelStatus::kRegistered:
      break;
  }
  // Reached by kRegistered, and also by a value outside the enum, so that the line still has a
  // status.
  line += ",\"status\":\"registered\"";
}

void AppendJsonLevelClosing(const LevelFindings& l, std::string& line) {
  // With solutions to show the short form won't do, even without matches: their members come after
  // listed, before the closing brace.
  if (l.matches.empty() && !l.showSolutions) {  // most levels: one append
    if (l.uniqueListed) {
      line += ",\"matches\":[],\"listed\":true}\n";
    } else {
      line += ",\"matches\":[],\"listed\":false}\n";
    }
    return;
  }
  line += ",\"matches\":[";
  bool first = true;
  for (const MatchFinding& m : l.matches) {
    if (!first) line += ',';
    first = false;
    line += "{\"mark\":";
    AppendJsonString(line, m.mark.data(), m.mark.size());
    line += ',';
    AppendNames(*m.file, line);
    line += m.folder ? ",\"pass\":\"folder\"" : ",\"pass\":\"argument\"";
    AppendPlace(line, m.number, m.firstLine, m.lastLine);
    line += ",\"transform\":";
    AppendText(line, TransformName(m.transform));
    line += m.listed ? ",\"listed\":true}" : ",\"listed\":false}";
  }
  line += ']';
  // The level's own flag: that of its first match, or uniqueListed when it has none.
  const bool listed = l.matches.empty() ? l.uniqueListed : l.matches.front().listed;
  line += listed ? ",\"listed\":true" : ",\"listed\":false";
  if (l.showSolutions) {
    // Written as an object of their own, whose members join the level's.
    JsonWriter w;
    w.BeginObject();
    WriteSolutions(w, l);
    w.EndObject();
    const std::string& text = w.Text();
    line += ',';
    // Drops the first and last byte, the braces of the inner object: {"a":1} has 7 bytes and the 5
    // from index 1 are kept. WriteSolutions writes its three arrays in any case, so the comma
    // before is never left dangling.
    line.append(text, 1, text.size() - 2);
  }
  line += "}\n";
}

}  // namespace

void AppendJsonFileNames(const FileNames& file, std::string& out) {
  out += "\"path\":";
  AppendJsonString(out, file.path.data(), file.path.size());
  out += ",\"display\":";
  AppendJsonString(out, file.display.data(), file.display.size());
}

void AppendJsonLevelHead(const LevelFacts& f, std::string& out) {
  out += ",\"first_line\":";
  AppendDecimal(out, f.firstLine);
  out += ",\"last_line\":";
  AppendDecimal(out, f.lastLine);
  out += ",\"title\":";
  AppendTextOrNull(out, f.title, f.titleSize);
  out += ",\"author\":";
  AppendTextOrNull(out, f.author, f.authorSize);
  out += ",\"rows\":";
  AppendDecimal(out, f.rows);
  out += ",\"columns\":";
  AppendDecimal(out, f.columns);
  out += ",\"boxes\":";
  AppendDecimal(out, f.boxes);
  out += ",\"goals\":";
  AppendDecimal(out, f.goals);
  out += f.problem == LevelProblem::kNone ? ",\"valid\":true" : ",\"valid\":false";
  out += ",\"problem\":";
  AppendText(out, ProblemName(f.problem));
}

void AppendJsonLevelBody(bool valid, const IdentityView& id, std::string& out) {
  // The two pairs of ids are gated apart: one may be null while the other is written. The
  // canonical rows follow ids, not scse.
  const bool ids = valid && id.hasIds;
  const bool scse = valid && id.hasScse;
  if (ids) {
    out += ",\"id\":";
    AppendDigits(out, id.id, id.idSize);
    out += ",\"exact_id\":";
    AppendDigits(out, id.exactId, id.exactIdSize);
  } else {
    out += ",\"id\":null,\"exact_id\":null";
  }
  if (scse) {
    out += ",\"scse_unique_id\":";
    AppendDigits(out, id.scseUniqueId, id.scseUniqueIdSize);
    out += ",\"scse_exact_id\":";
    AppendDigits(out, id.scseExactId, id.scseExactIdSize);
  } else {
    out += ",\"scse_unique_id\":null,\"scse_exact_id\":null";
  }
  out += ",\"canonical\":";
  if (!ids) {
    out += "null";
    return;
  }
  // The slow way, with each row escaped as needed; for plain rows it gives the same text as the
  // fill below.
  if (!RowsArePlain(id)) {
    out += '[';
    for (size_t r = 0; r < id.rowCount; ++r) {
      if (r > 0) out += ',';
      AppendJsonString(out, id.rows + r * id.rowStride, id.rowWidth);
    }
    out += ']';
    return;
  }
  // Each row quoted as it is, the commas between: sized once, then filled.
  const size_t at = out.size();
  const size_t quoted = id.rowWidth + 2;
  // Two brackets, each row with its two quotes, and a comma between rows: 3 rows of 5 cells take 2
  // + 3 * 7 + 2 = 25 bytes. Without rows the comma count must be 0, not -1, which leaves "[]". The
  // size has to match the fill exactly, since the pointer writes are not checked.
  out.resize(at + 2 + id.rowCount * quoted + (id.rowCount > 0 ? id.rowCount - 1 : 0));
  char* p = &out[at];
  *p++ = '[';
  for (size_t r = 0; r < id.rowCount; ++r) {
    if (r > 0) *p++ = ',';
    *p++ = '"';
    std::memcpy(p, id.rows + r * id.rowStride, id.rowWidth);
    p += id.rowWidth;
    *p++ = '"';
  }
  *p = ']';
}

void AppendJsonLevelOpening(const FileNames& file, bool secondPass, std::string& line) {
  line += "{\"type\":\"level\",";
  AppendNames(file, line);
  // Ends right after the number's colon, so the caller must append the digits next.
  line += secondPass ? ",\"pass\":\"argument\",\"number\":" : ",\"pass\":\"folder\",\"number\":";
}

void AppendJsonLevelLine(const LevelFindings& l, const char* pieces, size_t headSize,
                         size_t bodySize, std::string& line) {
  const FileNames& file = *l.file;
  // The kept opening contains the pass, so it serves only levels of the pass it was made for;
  // otherwise it is built anew.
  if (!file.levelOpening.empty() && file.openingSecondPass == l.secondPass) {
    line += file.levelOpening;
  } else {
    AppendJsonLevelOpening(file, l.secondPass, line);
  }
  AppendDecimal(line, l.number);
  const bool valid = l.problem == LevelProblem::kNone;
  if (pieces != nullptr) {
    line.append(pieces, headSize);
  } else {
    AppendJsonLevelHead(FactsOfFindings(l), line);
  }
  // The status stands between head and body, which is why the pieces are copied in two parts: the
  // first headSize bytes before it, the bodySize bytes that follow them after it.
  AppendJsonLevelStatus(l, line);
  if (pieces != nullptr) {
    line.append(pieces + headSize, bodySize);
  } else {
    AppendJsonLevelBody(valid, l.hasIdentity ? ViewOfIdentity(l.identity) : IdentityView(), line);
  }
  AppendJsonLevelClosing(l, line);
}
