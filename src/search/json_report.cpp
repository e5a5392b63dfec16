/*
 * Turns the records of a run into JSON objects, one to a line. Objects that may come while level
 * lines are still pending are built as strings and handed to Deliver, which keeps their place in
 * the order; listing, totals, near and overlap objects first call Settle and then write straight
 * to out_. Two writers share the work: w_ is filled and cleared within one call, while group_
 * stays open from a group's head through its members. EmitGroup must therefore close that group
 * before another object is written directly. Files, group entries and pairs also feed overlap_,
 * whose rows come out at the run's end.
 */
#include "search/json_report.h"

#include <cstring>

#include "analysis/render.h"
#include "collection/collection_reader.h"
#include "search/input_messages.h"
#include "search/json_level_line.h"
#include "search/near_spelling.h"

namespace {

// A null pointer becomes JSON null, which keeps an absent text distinct from an empty one and
// keeps strlen away from null.
void PutText(JsonWriter& w, const char* text) {
  if (text == nullptr) {
    w.Null();
    return;
  }
  w.String(text, std::strlen(text));
}

void PutText(JsonWriter& w, const std::string& text) {
  w.String(text);
}

// The level's number and its first and last line.
void PutPlace(JsonWriter& w, int32_t number, int32_t firstLine, int32_t lastLine) {
  // The writer is a parameter because group members go into group_ and the other objects into w_;
  // an object must already be open in it.
  w.Key("number");
  w.Int(number);
  w.Key("first_line");
  w.Int(firstLine);
  w.Key("last_line");
  w.Int(lastLine);
}

}  // namespace

JsonReport::JsonReport(ReportOut& out, ReportOut& messages, int jobs, int argc, char** argv,
                       const char* version)
    : FindingsReport(out, messages, jobs) {
  w_.BeginObject();
  w_.Key("type");
  Text("run");
  w_.Key("schema");
  w_.Int(1);
  w_.Key("version");
  Text(version);
  w_.Key("args");
  w_.BeginArray();
  // Starting at 1 skips the program name; with no further arguments the array is simply empty.
  for (int a = 1; a < argc; ++a) Text(argv[a]);
  w_.EndArray();
  w_.EndObject();
  runLine_ = w_.Text();  // no NUL: the writer escapes it
  runLine_ += '\n';
  // The first record's object needs an empty writer, since w_ is shared by the callbacks.
  w_.Clear();
}

void JsonReport::OnRunStart() {
  out_.Write(runLine_.c_str());
}

JsonReport::~JsonReport() {
  // This has to happen here and not in the base destructor: by then the rendering overrides and
  // the members of this class are gone. Settling comes first so that pending level lines precede
  // the open group's line. After a normal OnRunEnd no group is open and EmitGroup does nothing.
  Settle();
  EmitGroup();
}

void JsonReport::Text(const char* text) {
  PutText(w_, text);
}

void JsonReport::RenderLevel(const LevelFindings& level, std::string& line) const {
  line.clear();
  // A huge level's canonical rows are most of its line (each a string and a
  // comma): room for them now that they are made.
  const LevelIdentity& id = level.identity;
  if (id.canonical.size() > (size_t{1} << 16)) {
    // A width of at least 1 keeps the division below defined.
    const size_t width = id.canonicalWidth > 0 ? static_cast<size_t>(id.canonicalWidth) : 1;
    // Three bytes a row cover two quotes and a comma. For 1,000,000 cells at width 100 that is
    // 10,000 rows, so 1,000,000 + 30,000 + 65,536 bytes are reserved, and the string need not be
    // moved again and again while it grows.
    line.reserve(id.canonical.size() + 3 * (id.canonical.size() / width) + (size_t{1} << 16));
  }
  AppendJsonLevelLine(level, nullptr, 0, 0, line);
}

void JsonReport::ComposeLevel(const LevelFindings& level, const char* pieces, size_t headSize,
                              size_t bodySize, std::string& line) const {
  line.clear();
  AppendJsonLevelLine(level, pieces, headSize, bodySize, line);
}

void JsonReport::MakeNames(FileNames& file) const {
  file.names.clear();
  AppendJsonFileNames(file, file.names);
  file.namesMade = true;
}

void JsonReport::MakeLevelOpening(FileNames& file, bool secondPass) const {
  // The text is appended, so an opening made for the other pass has to go first; the pass is
  // stored beside it to tell which one the text fits.
  file.levelOpening.clear();
  AppendJsonLevelOpening(file, secondPass, file.levelOpening);
  file.openingSecondPass = secondPass;
}

size_t JsonReport::LineRoom(const LevelFindings& l) const {
  // The keys and numbers of a level object, of a match and of a solution
  // stay below these; names without escapes take their own size.
  constexpr size_t kLevel = 1024, kMatch = 192, kSolution = 256;
  // The sum is an estimate and not a limit: a name with many escapes can exceed it, and the string
  // then grows as usual.
  size_t room =
      kLevel + l.file->path.size() + l.file->display.size() + l.title.size() + l.author.size();
  // Only a valid level shows its canonical rows.
  if (l.problem == LevelProblem::kNone && l.hasIdentity) {
    // The extra columns leave room for quotes and commas, the extra rows for the brackets around
    // them. A level of 10 rows and 20 columns adds 12 * 26 = 312 bytes.
    room += size_t(l.rows + 2) * size_t(l.columns + 6);
  }
  for (const MatchFinding& m : l.matches) {
    room += kMatch + m.file->path.size() + m.file->display.size();
  }
  for (const CheckedSolution& c : l.solutions) room += kSolution + c.moves.size();
  for (const CarriedFinding& c : l.carried) {
    room += kSolution + c.file->path.size() + c.file->display.size() + c.solution.moves.size();
  }
  return room;
}

void JsonReport::EmitLine() {
  // This bypasses Deliver, so callers must have called Settle and EmitGroup before, or the line
  // would overtake earlier ones.
  out_.Write(w_.Text().c_str());  // no NUL: the writer escapes it
  out_.Write("\n");
  w_.Clear();
}

// The path, display name and pass of a file's object.
void JsonReport::FileOf(const FileRecord& f) {
  // Adds its keys to the object the caller has open in w_, and leaves that object open.
  w_.Key("path");
  Text(SystemPath(f.path));
  w_.Key("display");
  Text(f.displayName);
  w_.Key("pass");
  Text(PassName(f.secondPass));
}

void JsonReport::OnDiagnostic(const DiagnosticRecord& d) {
  FindingsReport::OnDiagnostic(d);
  const ReadDiagnostic& diagnostic = *d.diagnostic;
  w_.BeginObject();
  w_.Key("type");
  Text("diagnostic");
  FileOf(*d.file);
  if (diagnostic.line == 0) {
    w_.Key("more");
    w_.Int(diagnostic.more);
  } else {
    w_.Key("line");
    w_.Int(diagnostic.line);
    w_.Key("codes");
    w_.BeginArray();
    // The codes are a bit set, listed as bit numbers in rising order: 0x29 gives [0,3,5]. The
    // unsigned 1u keeps the shift by 31 defined.
    for (uint32_t c = 0; c < 32; ++c) {
      if (diagnostic.codes & (1u << c)) w_.Int(c);
    }
    w_.EndArray();
  }
  w_.EndObject();
  std::string line = w_.Text();  // no NUL: the writer escapes it
  line += '\n';
  w_.Clear();
  Deliver(line, false);  // after the levels before it
}

void JsonReport::OnDump(const DumpRecord& d) {
  FindingsReport::OnDump(d);
  const LevelDump& dump = *d.dump;
  const bool cleaned = dump.kind == LevelDump::Kind::kCleaned;
  w_.BeginObject();
  w_.Key("type");
  Text("dump");
  FileOf(*d.file);
  PutPlace(w_, d.number, d.firstLine, d.lastLine);
  w_.Key("kind");
  Text(cleaned ? "cleaned" : "normalized");
  w_.Key("marked");
  w_.Bool(dump.marked);
  // Both counts exist for a cleaned dump alone; a normalized one shows null, so that the keys are
  // the same for both kinds.
  w_.Key("boxes_to_walls");
  if (cleaned) {
    w_.Int(dump.boxesToWalls);
  } else {
    w_.Null();
  }
  w_.Key("extra_walls");
  if (cleaned) {
    w_.Int(dump.extraWalls);
  } else {
    w_.Null();
  }
  w_.Key("rows");
  w_.BeginArray();
  for (const std::string& row : DumpRows(dump)) Text(row);
  w_.EndArray();
  w_.EndObject();
  std::string line = w_.Text();  // no NUL: the writer escapes it
  line += '\n';
  w_.Clear();
  Deliver(line, false);  // after the levels before it
}

void JsonReport::OnFileRead(const FileRecord& f) {
  // The file's last level may still be waiting for pairs or its verdict. Closing it first puts its
  // line before the file's object.
  CloseLevel();
  overlap_.AddFile(f);
  w_.BeginObject();
  w_.Key("type");
  Text("file");
  FileOf(f);
  w_.Key("levels");
  w_.Int(f.levels);
  w_.Key("binary");
  w_.Bool(f.binary);
  w_.Key("error");
  // One error is shown at most, and a read error takes precedence over an XML fault.
  if (f.readError != 0) {
    Text(ReadErrorText(f.readError));
  } else if (f.xmlFault != nullptr) {
    Text(FormatText("XML error at line %llu: %s", static_cast<unsigned long long>(f.xmlFaultLine),
                    f.xmlFault)
             .c_str());
  } else {
    w_.Null();
  }
  w_.EndObject();
  std::string line = w_.Text();  // no NUL: the writer escapes it
  line += '\n';
  w_.Clear();
  Deliver(line, false);  // after the file's levels still computed
  FileMessages(f);
}

void JsonReport::EmitError(const std::string& path, const char* kind, const std::string& message) {
  // A local writer leaves whatever w_ or group_ holds at the time of the error untouched.
  JsonWriter w;
  w.BeginObject();
  w.Key("type");
  PutText(w, "error");
  w.Key("path");
  PutText(w, path);
  w.Key("kind");
  PutText(w, kind);
  w.Key("message");
  PutText(w, message);
  w.EndObject();
  std::string line = w.Text();  // no NUL: the writer escapes it
  line += '\n';
  Deliver(line, false);
}

void JsonReport::Member(const ListedLevel& l, bool head) {
  group_.BeginObject();
  group_.Key("path");
  const std::string& path = FolderPath(l.name);
  group_.String(path);
  group_.Key("display");
  group_.String(l.name, std::strlen(l.name));
  PutPlace(group_, l.number, l.firstLine, l.lastLine);
  group_.Key("mark");
  // The mark tells how a member relates to the head, so the head itself has none.
  if (head) {
    group_.Null();
  } else {
    // The second character is '#' for '#' and '=' for the rest: '#' gives "##", '~' gives "~=" and
    // '=' gives "==". The length 2 passed below leaves out the NUL.
    const char mark[3] = {l.mark, l.mark == '#' ? '#' : '=', '\0'};
    group_.String(mark, 2);
  }
  group_.Key("transform");
  const char* t = TransformName(l.transform);
  group_.String(t, std::strlen(t));
  group_.EndObject();
}

void JsonReport::EmitGroup() {
  // Callers need not know whether a group is open: without one, or on a second call, nothing is
  // written.
  if (!groupOpen_) return;
  groupOpen_ = false;
  group_.EndArray();
  group_.EndObject();
  out_.Write(group_.Text().c_str());
  out_.Write("\n");
  group_.Clear();
}

void JsonReport::OnLoner(const ListedLevel& l) {
  // Pending level lines go out first, then the group listed before this level, then the level
  // itself, which keeps the listing order.
  Settle();
  EmitGroup();
  w_.BeginObject();
  w_.Key("type");
  Text("loner");
  w_.Key("path");
  Text(FolderPath(l.name));
  w_.Key("display");
  Text(l.name);
  PutPlace(w_, l.number, l.firstLine, l.lastLine);
  w_.Key("listed");
  w_.Bool(l.listed);
  w_.EndObject();
  EmitLine();
}

void JsonReport::OnGroupHead(const ListedLevel& h) {
  Settle();
  EmitGroup();
  overlap_.AddGroupHead(h);
  groupOpen_ = true;
  group_.BeginObject();
  group_.Key("type");
  group_.String("group", 5);
  group_.Key("number");
  // Incremented before use, so the first group is number 1.
  group_.Int(++groupsListed_);  // in listing order
  group_.Key("members");
  group_.BeginArray();
  Member(h, true);
}

void JsonReport::OnGroupMember(const ListedLevel& m) {
  // The tally takes the member whether or not a group is open; the output needs the open array in
  // group_.
  overlap_.AddGroupMember(m);
  if (groupOpen_) Member(m, false);
}

void JsonReport::OnPair(const PairRecord& p) {
  FindingsReport::OnPair(p);
  overlap_.AddPair(p);
}

void JsonReport::OnRunEnd() {
  Settle();
  EmitGroup();
  // Every two files of a run may share levels: each file's names are
  // escaped once, and each row is one sized write.
  const std::vector<OverlapRow>& rows = overlap_.Rows();
  std::vector<std::string> paths, displays;
  // Makes the escaped names of file i on first use. An escaped name holds at least its quotes, so
  // an empty string means it is not made yet. The vectors grow to the highest index asked for:
  // index 7 makes them 8 long, with unused slots left empty.
  auto names = [&](uint32_t i) {
    if (i >= paths.size()) {
      paths.resize(i + 1);
      displays.resize(i + 1);
    }
    if (paths[i].empty()) {
      const OverlapFile& f = overlap_.File(i);
      AppendJsonString(paths[i], f.path.data(), f.path.size());
      AppendJsonString(displays[i], f.display.data(), f.display.size());
    }
  };
  // Declared outside the loop so that its storage is reused; the assignment at the start of each
  // row drops the previous one.
  std::string line;
  for (const OverlapRow& row : rows) {
    const OverlapFile& file = overlap_.File(row.file);
    const OverlapFile& other = overlap_.File(row.other);
    names(row.file);
    names(row.other);
    line = "{\"type\":\"overlap\",\"path\":";
    line += paths[row.file];
    line += ",\"display\":";
    line += displays[row.file];
    line +=
        file.secondPass ? ",\"pass\":\"argument\",\"levels\":" : ",\"pass\":\"folder\",\"levels\":";
    AppendDecimal(line, file.levels);
    line += ",\"shared\":";
    AppendDecimal(line, row.shared);
    line += ",\"other_path\":";
    line += paths[row.other];
    line += ",\"other_display\":";
    line += displays[row.other];
    line += other.secondPass ? ",\"other_pass\":\"argument\",\"other_levels\":"
                             : ",\"other_pass\":\"folder\",\"other_levels\":";
    AppendDecimal(line, other.levels);
    line += ",\"other_shared\":";
    AppendDecimal(line, row.otherShared);
    line += "}\n";
    out_.Write(line.data(), line.size());  // no NUL: the names are escaped
  }
}

void JsonReport::Totals(const TotalsRecord& t, const char* scope) {
  Settle();
  EmitGroup();
  const RunCounters& c = t.counters;
  w_.BeginObject();
  w_.Key("type");
  Text("totals");
  w_.Key("scope");
  Text(scope);
  w_.Key("argument");
  Text(t.argument);
  w_.Key("levels");
  w_.Int(c.totalLevels);
  w_.Key("unique");
  w_.Int(c.uniqueLevels);
  w_.Key("duplicates");
  w_.Int(c.duplicateLevels);
  w_.Key("groups");
  w_.Int(c.duplicateGroups);
  w_.Key("no_man");
  w_.Int(c.noManLevels);
  w_.Key("boxes_goals");
  w_.Int(c.boxGoalLevels);
  w_.Key("not_closed");
  w_.Int(c.notClosedLevels);
  w_.Key("too_large");
  w_.Int(c.tooLargeLevels);
  w_.Key("invalid");
  // The 64-bit first operand makes the whole sum 64-bit, so large counters cannot overflow it.
  // Counts of 3, 2, 1 and 0 give 6.
  w_.Int(int64_t{c.noManLevels} + c.boxGoalLevels + c.notClosedLevels + c.tooLargeLevels);
  w_.Key("registered");
  w_.Int(t.registered);
  // Without solution checking these keys are left out entirely, not shown as null or 0.
  if (t.solutions) {
    w_.Key("stored_solutions");
    w_.Int(c.storedSolutions);
    w_.Key("failed_solutions");
    w_.Int(c.failedSolutions);
    w_.Key("solved_levels");
    w_.Int(c.solvedLevels);
    w_.Key("carried_levels");
    w_.Int(c.carriedLevels);
  }
  w_.EndObject();
  EmitLine();
}

void JsonReport::OnFolderTotals(const TotalsRecord& t) {
  Totals(t, "folder");
}

void JsonReport::OnArgumentTotals(const TotalsRecord& t) {
  Totals(t, "argument");
}

void JsonReport::OnNearSection(const NearSectionRecord& section) {
  Settle();
  EmitGroup();
  for (size_t i = 0; i < section.count; ++i) {
    const NearPairRecord& p = section.pairs[i];
    // Every pair is a complete object, written and cleared before the next, so w_ holds no more
    // than one pair however long the section is.
    w_.BeginObject();
    w_.Key("type");
    Text("near");
    w_.Key("path");
    Text(SystemPath(p.level.path));
    PutPlace(w_, p.level.number, p.level.firstLine, p.level.lastLine);
    w_.Key("match");
    w_.BeginObject();
    w_.Key("path");
    Text(SystemPath(p.match.path));
    PutPlace(w_, p.match.number, p.match.firstLine, p.match.lastLine);
    w_.EndObject();
    w_.Key("distance");
    w_.Int(p.distance);
    w_.Key("transform");
    Text(TransformName(p.transform));
    w_.Key("changes");
    w_.BeginArray();
    for (uint32_t c = 0; c < p.changeCount; ++c) {
      const NearChange& change = p.changes[c];
      // The characters need addresses, as the writer takes a pointer and a length; each is written
      // as a string of one character.
      const char mine = KindCharacter(change.thisKind);
      const char other = KindCharacter(change.otherKind);
      w_.BeginObject();
      w_.Key("row");
      w_.Int(change.row);
      w_.Key("column");
      w_.Int(change.column);
      w_.Key("this");
      w_.String(&mine, 1);
      w_.Key("other");
      w_.String(&other, 1);
      w_.EndObject();
    }
    w_.EndArray();
    w_.EndObject();
    EmitLine();
  }
}
