/*
 * Keeps what it needs of a run's records as they arrive and writes them at the end as one HTML
 * page. OnFileRead opens a slot for a file, OnLevelJudged fills it, and later records are resolved
 * by LevelIndex to indexes into levels_, so files and levels must arrive before the pairs, groups
 * and near copies that name them. Finish has the page written only if OnRunEnd came first. The
 * sections append to one string, which Spill empties into the file as it grows, while Render
 * spreads their items over the threads. The first write error stays in writeError_ and is what
 * Finish returns.
 */
#include "search/html_report.h"

#include <errno.h>

#include <cstdio>
#include <cstring>

#include "collection/level.h"
#include "foundation/export_file.h"
#include "foundation/html_text.h"
#include "search/findings_report.h"
#include "search/html_page.h"
#include "search/near_spelling.h"
#include "search/ordered_text.h"
#include "search/picture_text.h"

namespace {

// text must be a terminated string and not null, since its length is measured here.
void Put(std::string& out, const char* text) {
  AppendHtmlText(out, text, std::strlen(text));
}

void PutInt(std::string& out, int64_t value) {
  out += std::to_string(value);
}

// 1,623: thousands set apart, as the summary reads them.
std::string Grouped(int64_t value) {
  std::string digits = std::to_string(value);
  // Works from the right, so an inserted comma does not shift the places still to come: 1234567
  // gets one at 4, then at 1, giving 1,234,567. The index is signed so that it can fall below 0
  // and end the loop.
  for (int64_t at = static_cast<int64_t>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<size_t>(at), ",");
  }
  return digits;
}

// The share in whole percent; "< 1" for a share above 0 that rounds to 0.
std::string Percent(uint32_t part, uint32_t whole) {
  if (whole == 0) return "0";
  // Adding half of whole rounds to the nearest percent: 2 of 3 gives (200 + 1) / 3 = 67. The
  // product is taken in 64 bits, as part * 100 could overflow 32.
  const uint64_t p = (uint64_t{part} * 100 + whole / 2) / whole;
  // 1 of 300 gives (100 + 150) / 300 = 0 and lands here. The result is HTML already, so callers
  // append it as it is.
  if (p == 0 && part > 0) return "&lt; 1";
  return std::to_string(p);
}

std::string Counted(int32_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

void AppendBar(std::string& out, uint32_t part, uint32_t whole) {
  // Counts in tenths of a percent, rounded: 1 of 3 gives (1000 + 1) / 3 = 333, written as 33.3. A
  // whole of 0 gives an empty bar instead of a division by zero.
  const uint64_t p = whole == 0 ? 0 : (uint64_t{part} * 1000 + whole / 2) / whole;
  char width[32];
  // Built from two integers, so the decimal point is a dot in every locale, as CSS requires.
  std::snprintf(width, sizeof width, "%u.%u", static_cast<unsigned>(p / 10),
                static_cast<unsigned>(p % 10));
  out += "<span class=\"bar\" aria-hidden=\"true\"><span style=\"width:";
  out += width;
  out += "%\"></span></span>";
}

// How a copy is turned, in words.
const char* TurnWords(NamedTransform t) {
  switch (t) {
    case kId:
      // Leaves the switch for the return below it, which also serves a value outside the
      // enumerators.
      break;
    case kRot90:
      return "turned a quarter turn clockwise";
    case kRot180:
      return "turned a half turn";
    case kRot270:
      return "turned a quarter turn anticlockwise";
    case kFlip:
      return "mirrored left to right";
    case kFlipRot90:
      return "mirrored left to right, then turned a quarter turn clockwise";
    case kFlipRot180:
      return "mirrored left to right, then turned a half turn";
    case kFlipRot270:
      return "mirrored left to right, then turned a quarter turn anticlockwise";
  }
  return "as in its file";
}

const char* ProblemWords(LevelProblem p) {
  switch (p) {
    case LevelProblem::kNone:
      break;
    case LevelProblem::kNoMan:
      return "no man";
    case LevelProblem::kBoxesGoals:
      return "boxes and goals differ in number";
    case LevelProblem::kNotClosed:
      return "not closed: the man can walk off the drawing";
    case LevelProblem::kTooLarge:
      return "too large to read: more cells than its file may take";
  }
  return "";
}

// The key of a file among the files read: its pass and the walk's name for it.
std::string FileKey(bool folder, const char* path) {
  // The leading letter keeps apart a path met both in the folder and as an argument: x.txt becomes
  // fx.txt or ax.txt. OnFileRead and OnNearSection must build their keys alike, or the lookup
  // finds nothing.
  return std::string(folder ? "f" : "a") + (path != nullptr ? path : "");
}

// "r.c r.c ...": the squares of a picture (rows and columns from 0).
void AppendSquares(std::string& out, const std::vector<std::pair<int32_t, int32_t>>& squares) {
  // The squares (0, 2) and (1, 4) become "0.2 1.4"; an empty list adds nothing.
  for (size_t i = 0; i < squares.size(); ++i) {
    if (i > 0) out += ' ';
    out += std::to_string(squares[i].first) + "." + std::to_string(squares[i].second);
  }
}

}  // namespace

HtmlReport::HtmlReport(const SearchSettings& settings, int argc, char** argv, const char* version,
                       int threads)
    : threads_(threads),
      stripMode_(settings.stripMode),
      checkMode_(settings.checkMode),
      groups_(settings.reducedReport),
      near_(settings.nearLimit >= 0),
      version_(version != nullptr ? version : "") {
  // Starts at 1 to skip the program's name. The arguments are joined by single spaces without
  // quoting, so the line is for reading, not for running again.
  for (int a = 1; a < argc; ++a) {
    if (a > 1) args_ += ' ';
    args_ += argv[a];
  }
}

bool HtmlReport::Open(const char* path, ReportOut& messages) {
  const char* reason = OpenOutputFile(file_, path);
  // On a refusal open_ stays false, so a later Finish writes nothing and returns 0.
  if (reason != nullptr) {
    PrintOutputRefusal(messages, path, reason);
    return false;
  }
  open_ = true;
  return true;
}

void HtmlReport::OnFileRead(const FileRecord& f) {
  // The file's index is the size before the slot is added. The tally gets the file in the same
  // call, because LevelIndex uses the tally's file numbers to index fileLevels_; the two must stay
  // in step.
  filesByPath_[FileKey(!f.secondPass, f.path)] = static_cast<int32_t>(fileLevels_.size());
  tally_.AddFile(f);
  fileLevels_.emplace_back();
}

int32_t HtmlReport::LevelIndex(int32_t file, int32_t number) const {
  // Gives -1 for an unknown file, a number below 1 or past the file's last one, and for a gap in
  // the numbering. Callers must test for it before they index levels_.
  if (file < 0 || static_cast<size_t>(file) >= fileLevels_.size() || number < 1) return -1;
  const std::vector<int32_t>& levels = fileLevels_[static_cast<size_t>(file)];
  return static_cast<size_t>(number) <= levels.size() ? levels[static_cast<size_t>(number) - 1]
                                                      : -1;
}

void HtmlReport::OnLevelJudged(const LevelRecord& l) {
  // Without a file there is no slot to put the level in, and fileLevels_.back() below would be
  // undefined.
  if (fileLevels_.empty() || l.level == nullptr || l.number < 1) return;
  const Level& level = *l.level;
  StoredLevel s;
  s.file = tally_.CurrentFile();
  s.number = l.number;
  s.firstLine = l.firstLine;
  s.lastLine = l.lastLine;
  s.boxes = l.boxes;
  s.goals = l.goals;
  s.problem = l.problem;
  // The level as drawn (nothing changes a level after the reader), its
  // squares packed for the page.
  const uint8_t* cells = level.cells.get();
  // A drawing under 3 by 3 squares, or one without cells, gets no form below, even if its entry
  // has one.
  const bool drawn = cells != nullptr && level.width >= 3 && level.height >= 3;
  // A man position of 0 or less is handed on as -1.
  s.squares =
      PackSquares(cells, level.width, level.height, level.manPos > 0 ? level.manPos : -1, squares_);
  if (const char* title = l.title) {
    // Kept as an offset and a size, not a pointer, because titles_ may move as it grows. An empty
    // title still counts as one: titleAt is then 0 or more.
    s.titleAt = static_cast<int64_t>(titles_.size());
    s.titleSize = std::strlen(title);
    titles_.append(title, s.titleSize);
  }
  // The form as the entry keeps it; its place in the grid from the analysis.
  const LevelEntry* e = l.entry;
  if (e != nullptr && l.form != nullptr && e->normSize > 0 && drawn) {
    s.hasForm = true;
    // The offset is taken before the bytes are appended. form.bytes stays null here, since forms_
    // may move with the next level; PictureOf sets it when the picture is made.
    s.formAt = forms_.size();
    forms_.insert(forms_.end(), e->NormBytes(), e->NormBytes() + e->normSize);
    s.form.size = e->normSize;
    s.form.width = e->normWidth;
    s.form.height = e->normHeight;
    s.form.transform = e->NormTransform();
    s.form.offsetX = l.form->offsetX;
    s.form.offsetY = l.form->offsetY;
  }
  std::vector<int32_t>& numbers = fileLevels_.back();
  // Numbers skipped over are filled with -1: if a file yields only levels 1 and 3, its slots hold
  // an index, -1, an index.
  if (numbers.size() < static_cast<size_t>(l.number))
    numbers.resize(static_cast<size_t>(l.number), -1);
  // The index is the size before push_back, so this line must come ahead of it.
  numbers[static_cast<size_t>(l.number) - 1] = static_cast<int32_t>(levels_.size());
  levels_.push_back(s);
}

void HtmlReport::OnPair(const PairRecord& p) {
  // A pair that is not listed stays out of the tally too, so it does not count in the table of
  // shared levels.
  if (!p.listed) return;
  tally_.AddPair(p);
  const int32_t file = tally_.CurrentFile();
  // Without a candidate name the match lies in the file being read; otherwise the tally looks the
  // file up by name. An unknown candidate ends as -1 and the pair is still kept.
  const int32_t candidateFile =
      p.candidateName == nullptr ? file : tally_.FolderFile(p.candidateName);
  pairs_.push_back(Pair{LevelIndex(file, p.number), LevelIndex(candidateFile, p.candidateNumber),
                        p.markText != nullptr ? p.markText : "", p.transform});
}

void HtmlReport::OnUnique(const UniqueRecord& u) {
  if (!u.listed) return;
  const int32_t level = LevelIndex(tally_.CurrentFile(), u.number);
  // Unknown levels are dropped here, which lets AppendUnique index levels_ without a test.
  if (level >= 0) unique_.push_back(level);
}

void HtmlReport::OnLoner(const ListedLevel& l) {
  if (!l.listed) return;
  // Joins the same list as OnUnique, but its file is found by name, as a loner need not belong to
  // the current file.
  const int32_t level = LevelIndex(tally_.FolderFile(l.name), l.number);
  if (level >= 0) unique_.push_back(level);
}

void HtmlReport::OnGroupHead(const ListedLevel& h) {
  tally_.AddGroupHead(h);
  groupList_.emplace_back();
  // The head has an empty mark and no turn: the other members are described against it. Members
  // that follow go to this group until the next head opens a new one.
  groupList_.back().push_back(
      GroupMember{LevelIndex(tally_.FolderFile(h.name), h.number), std::string(), kId});
}

void HtmlReport::OnGroupMember(const ListedLevel& m) {
  // A member before the first head has no group to join and is ignored, in the tally as well.
  if (groupList_.empty()) return;
  tally_.AddGroupMember(m);
  // Widens the one-character mark to the two-character form that MarkWords knows: '=' gives "==",
  // '~' gives "~=" and '#' gives "##".
  const char mark[3] = {m.mark, m.mark == '#' ? '#' : '=', '\0'};
  groupList_.back().push_back(
      GroupMember{LevelIndex(tally_.FolderFile(m.name), m.number), mark, m.transform});
}

void HtmlReport::OnFolderTotals(const TotalsRecord& t) {
  totals_.push_back(Totals{"the collection folder", t.counters});
}

void HtmlReport::OnArgumentTotals(const TotalsRecord& t) {
  totals_.push_back(Totals{t.argument != nullptr ? t.argument : "", t.counters});
}

void HtmlReport::OnNearSection(const NearSectionRecord& section) {
  // Finds a side by its pass and path, not by the tally's names; a file that was not read gives
  // -1.
  auto levelOf = [&](const NearSide& side) {
    auto it = filesByPath_.find(FileKey(side.folder, side.path));
    return it == filesByPath_.end() ? -1 : LevelIndex(it->second, side.number);
  };
  for (size_t i = 0; i < section.count; ++i) {
    const NearPairRecord& p = section.pairs[i];
    const int32_t level = levelOf(p.level);
    // The first level is needed to draw the pair at all; an unknown match is kept as -1 and shown
    // as not at hand.
    if (level < 0) continue;
    nearPairs_.push_back(NearPair{level, levelOf(p.match), p.distance, p.transform,
                                  std::vector<NearChange>(p.changes, p.changes + p.changeCount)});
  }
}

// index must be valid; callers sort out -1 first. Pointers into squares_ and forms_ are taken
// here, at drawing time, when the records are in and the vectors no longer grow.
LevelPicture HtmlReport::PictureOf(int32_t index) const {
  const StoredLevel& l = levels_[static_cast<size_t>(index)];
  LevelPicture p(squares_.data(), l.squares);
  PictureForm form = l.form;
  if (l.hasForm) form.bytes = forms_.data() + l.formAt;
  p.MarkIgnoredSquares(form);
  return p;
}

bool HtmlReport::IsLarge(int32_t index) const {
  if (index < 0) return false;
  const PackedSquares& s = levels_[static_cast<size_t>(index)].squares;
  // Multiplied in 64 bits to avoid overflow. 256 by 256 squares is 65536 and not yet large; 256 by
  // 257 is.
  return int64_t{s.rows} * s.columns > kLargePicture;
}

std::string HtmlReport::MarkWords(const std::string& mark) const {
  if (mark == "==") return "same puzzle, same start";
  if (mark == "~=") return "same puzzle, the man elsewhere in his region";
  if (mark == "##") return "same layout, the man in another region";
  // What "~~" leaves out depends on the run's settings. The check mode is asked first, so it
  // decides the words even when a strip mode is set as well.
  if (mark == "~~") {
    if (checkMode_ == CheckMode::kEmptySpaces)
      return "same empty squares (boxes, goals and the man not compared)";
    if (checkMode_ == CheckMode::kInternalWalls)
      return "same puzzle with internal walls ignored (the man not compared)";
    if (stripMode_ == StripMode::kBoxesAndGoals)
      return "same walls (boxes, goals and the man not compared)";
    if (stripMode_ == StripMode::kBoxes)
      return "same walls and goals (boxes and the man not compared)";
    return "same puzzle, the man not compared";
  }
  // The text between the tildes names the goals: "~abc~" reads "same abc goals". The size test
  // keeps that text from being empty.
  if (mark.size() > 2 && mark.front() == '~' && mark.back() == '~') {
    return "same " + mark.substr(1, mark.size() - 2) + " goals";
  }
  // A mark not known here, an empty one included, is shown as it stands.
  return mark;
}

void HtmlReport::AppendPlace(std::string& out, const StoredLevel& l) const {
  const OverlapFile& f = tally_.File(static_cast<uint32_t>(l.file));
  out += "<span class=\"file\">";
  AppendHtmlText(out, f.path);
  out += "</span> level ";
  PutInt(out, l.number);
  out += ", lines ";
  PutInt(out, l.firstLine);
  out += "&#8211;";
  PutInt(out, l.lastLine);
  if (l.titleAt >= 0) {
    out += ": <span class=\"title\">";
    AppendHtmlText(out, titles_.data() + l.titleAt, l.titleSize);
    out += "</span>";
  }
}

void HtmlReport::AppendFigure(std::string& out, const TextSpill* spill, int32_t index,
                              NamedTransform turn, const std::vector<NearChange>* changes) const {
  // The one place where an unknown level becomes visible; the pair, near and group sections pass
  // -1 on to here.
  if (index < 0) {
    out += "<figure><figcaption>(level not at hand)</figcaption></figure>\n";
    return;
  }
  const StoredLevel& l = levels_[static_cast<size_t>(index)];
  const LevelPicture picture = PictureOf(index);
  // Two views of one picture: shown is turned for comparison, asDrawn keeps the file's own rows
  // for the fold-out below.
  const TurnedSquares asDrawn(picture.Rows(), picture.Columns(), kId);
  const TurnedSquares shown(picture.Rows(), picture.Columns(), turn);
  out += "<figure><pre class=\"rows\"";
  if (picture.AnyFaded()) {
    // Must be worked out with the same turn as the rows below, or the faded squares would not lie
    // on the squares they mean.
    out += " data-fade=\"";
    AppendFadedSquares(out, picture, shown, spill);
    out += '"';
  }
  // The changes are given in rows and columns of the unturned drawing, so on a turned picture they
  // would mark the wrong squares.
  if (changes != nullptr && turn == kId) {
    // Rows and columns from 1 in the drawing; those beyond it are only listed.
    std::vector<std::pair<int32_t, int32_t>> squares;
    for (const NearChange& c : *changes) {
      if (c.row >= 1 && c.row <= shown.Rows() && c.column >= 1 && c.column <= shown.Columns()) {
        // From counting from 1 to counting from 0: row 1, column 3 becomes the square 0.2.
        squares.emplace_back(c.row - 1, c.column - 1);
      }
    }
    if (!squares.empty()) {
      out += " data-changes=\"";
      AppendSquares(out, squares);
      out += '"';
    }
  }
  out += '>';
  AppendPictureRows(out, picture, shown, spill);
  out += "</pre><figcaption>";
  AppendPlace(out, l);
  // A turned picture no longer looks like the text in the file, so the caption names the turn and
  // offers the original rows.
  if (turn != kId) {
    out += "<br>drawn ";
    out += TurnWords(turn);
    out += "<details><summary>rows as in its file</summary><pre>";
    AppendPictureRows(out, picture, asDrawn, spill);
    out += "</pre></details>";
  }
  out += "</figcaption></figure>\n";
}

void HtmlReport::AppendSummary(std::string& out) {
  out += "<section id=\"overlap\"><h2>Files that share levels</h2>\n";
  const std::vector<OverlapRow>& rows = tally_.Rows();
  if (rows.empty()) {
    out += "<p>No two files share a level.</p>\n";
  } else {
    out +=
        "<table><thead><tr><th>file</th><th>its levels in the other</th><th></th>"
        "<th>other file</th><th>its levels in the first</th></tr></thead><tbody>\n";
    // Each row gives both directions, as the shares differ with the size of the file: 12 of 40
    // levels reads "12/40 (30 %)", while the same 12 of 1,000 reads "12/1,000 (1 %)".
    for (const OverlapRow& r : rows) {
      const OverlapFile& a = tally_.File(r.file);
      const OverlapFile& b = tally_.File(r.other);
      out += "<tr class=\"overlap\" data-path=\"";
      AppendHtmlText(out, a.path);
      out += "\" data-other-path=\"";
      AppendHtmlText(out, b.path);
      out += "\" data-shared=\"";
      PutInt(out, r.shared);
      out += "\" data-other-shared=\"";
      PutInt(out, r.otherShared);
      out += "\"><td class=\"file\">";
      AppendHtmlText(out, a.path);
      out += "</td><td class=\"n\">";
      out +=
          Grouped(r.shared) + "/" + Grouped(a.levels) + " (" + Percent(r.shared, a.levels) + " %)";
      AppendBar(out, r.shared, a.levels);
      out += "</td><td>in</td><td class=\"file\">";
      AppendHtmlText(out, b.path);
      out += "</td><td class=\"n\">";
      out += Grouped(r.otherShared) + "/" + Grouped(b.levels) + " (" +
             Percent(r.otherShared, b.levels) + " %)";
      AppendBar(out, r.otherShared, b.levels);
      out += "</td></tr>\n";
    }
    out += "</tbody></table>\n";
  }
  out +=
      "<h2>Totals</h2>\n<table><thead><tr><th>levels of</th><th>levels</th><th>duplicate</th>"
      "<th>unique</th><th>invalid</th></tr></thead><tbody>\n";
  for (const Totals& t : totals_) {
    const RunCounters& c = t.counters;
    out += "<tr><td class=\"file\">";
    AppendHtmlText(out, t.scope);
    out +=
        "</td><td class=\"n\">" + Grouped(c.totalLevels) + "</td><td class=\"n\">" +
        Grouped(c.duplicateLevels) + "</td><td class=\"n\">" + Grouped(c.uniqueLevels) +
        "</td><td class=\"n\">" +
        Grouped(int64_t{c.noManLevels} + c.boxGoalLevels + c.notClosedLevels + c.tooLargeLevels) +
        "</td></tr>\n";
  }
  out += "</tbody></table></section>\n";
}

void HtmlReport::AppendPairs(std::string& out) {
  out += "<section id=\"pairs\"><h2>Duplicate pairs (" +
         Grouped(static_cast<int64_t>(pairs_.size())) + ")</h2>\n";
  if (pairs_.empty()) out += "<p>No pair was found.</p>\n";
  Render(
      out, pairs_.size(),
      [this](size_t i, std::string& text, const TextSpill* spill) {
        AppendPair(text, spill, pairs_[i]);
      },
      [this](size_t i) { return IsLarge(pairs_[i].level) || IsLarge(pairs_[i].candidate); });
  out += "</section>\n";
}

void HtmlReport::AppendPairPlaces(std::string& out, int32_t level, int32_t match) const {
  const int32_t sides[2] = {level, match};
  const char* const names[2] = {" data-path=\"", " data-match-path=\""};
  // These pieces begin with the quote that closes the path's value, so they are written for an
  // unknown side too; the quote at the loop's end closes the number.
  const char* const numbers[2] = {"\" data-number=\"", "\" data-match-number=\""};
  for (int k = 0; k < 2; ++k) {
    out += names[k];
    if (sides[k] >= 0) {
      const StoredLevel& l = levels_[static_cast<size_t>(sides[k])];
      AppendHtmlText(out, tally_.File(static_cast<uint32_t>(l.file)).path);
      out += numbers[k];
      PutInt(out, l.number);
    } else {
      out += numbers[k];
    }
    out += '"';
  }
}

void HtmlReport::AppendPair(std::string& out, const TextSpill* spill, const Pair& p) const {
  // Without its first level a pair leaves no text.
  if (p.level < 0) return;
  out += "<section class=\"pair\"";
  AppendPairPlaces(out, p.level, p.candidate);
  out += " data-mark=\"";
  AppendHtmlText(out, p.mark);
  out += "\"><p class=\"mark\"><b>";
  AppendHtmlText(out, p.mark);
  out += "</b> ";
  AppendHtmlText(out, MarkWords(p.mark));
  out += "</p><div class=\"levels\">\n";
  AppendFigure(out, spill, p.level, kId);
  // The first level stays as in its file and the candidate takes the inverse turn, so that both
  // lie the same way: a stored quarter turn clockwise is drawn as a quarter turn anticlockwise.
  AppendFigure(out, spill, p.candidate, InverseOf(p.transform));
  out += "</div></section>\n";
}

void HtmlReport::AppendGroups(std::string& out) {
  out += "<section id=\"groups\"><h2>Groups of copies (" +
         Grouped(static_cast<int64_t>(groupList_.size())) + ")</h2>\n";
  if (groupList_.empty()) out += "<p>No group was found.</p>\n";
  Render(
      out, groupList_.size(),
      [this](size_t i, std::string& text, const TextSpill* spill) {
        // Groups are stored from 0 and numbered on the page from 1.
        AppendGroup(text, spill, groupList_[i], i + 1);
      },
      [this](size_t i) {
        // A single large member makes the whole group large.
        for (const GroupMember& m : groupList_[i]) {
          if (IsLarge(m.level)) return true;
        }
        return false;
      });
  out += "</section>\n";
}

void HtmlReport::AppendGroup(std::string& out, const TextSpill* spill,
                             const std::vector<GroupMember>& g, size_t number) const {
  out += "<section class=\"group\" data-size=\"";
  PutInt(out, static_cast<int64_t>(g.size()));
  out += "\"><h3>Group ";
  PutInt(out, static_cast<int64_t>(number));
  out += " (";
  PutInt(out, static_cast<int64_t>(g.size()));
  out += " levels)</h3><div class=\"levels\">\n";
  for (size_t i = 0; i < g.size(); ++i) {
    out += "<div class=\"member\">";
    // The head at index 0 has no mark to explain.
    if (i > 0) {
      out += "<p class=\"mark\"><b>";
      AppendHtmlText(out, g[i].mark);
      out += "</b> ";
      AppendHtmlText(out, MarkWords(g[i].mark));
      out += "</p>";
    }
    // The stored turn is used as it is, not inverted as for a pair's candidate.
    AppendFigure(out, spill, g[i].level, g[i].transform);
    out += "</div>\n";
  }
  out += "</div></section>\n";
}

void HtmlReport::AppendNear(std::string& out) {
  out += "<section id=\"near\"><h2>Near copies (" +
         Grouped(static_cast<int64_t>(nearPairs_.size())) + ")</h2>\n";
  if (nearPairs_.empty()) out += "<p>No near copy was found.</p>\n";
  Render(
      out, nearPairs_.size(),
      [this](size_t i, std::string& text, const TextSpill* spill) {
        AppendNearPair(text, spill, nearPairs_[i]);
      },
      [this](size_t i) { return IsLarge(nearPairs_[i].level) || IsLarge(nearPairs_[i].match); });
  out += "</section>\n";
}

void HtmlReport::AppendNearPair(std::string& out, const TextSpill* spill, const NearPair& p) const {
  out += "<section class=\"near\"";
  AppendPairPlaces(out, p.level, p.match);
  out += " data-distance=\"";
  PutInt(out, p.distance);
  out += "\"><p class=\"mark\"><b>";
  PutInt(out, p.distance);
  out += p.distance == 1 ? " square</b> differs: " : " squares</b> differ: ";
  const std::string words = SpellChanges(p.changes.data(), static_cast<uint32_t>(p.changes.size()),
                                         static_cast<uint32_t>(p.changes.size()));
  AppendHtmlText(out, words);
  out += " (rows and columns of the first level)</p><div class=\"levels\">\n";
  // The changes go with the first level alone, as their rows and columns are those of its drawing.
  AppendFigure(out, spill, p.level, kId, &p.changes);
  AppendFigure(out, spill, p.match, InverseOf(p.transform));
  out += "</div></section>\n";
}

void HtmlReport::AppendInvalid(std::string& out) {
  size_t count = 0;
  // The comparison counts as 0 or 1.
  for (const StoredLevel& l : levels_) count += l.problem != LevelProblem::kNone;
  out += "<section id=\"invalid\"><h2>Invalid levels (" + Grouped(static_cast<int64_t>(count)) +
         ")</h2>\n";
  if (count == 0) out += "<p>Every level is valid.</p>\n";
  // Render numbers its items from 0 without gaps, so the invalid levels' indexes are gathered
  // first. The lambdas hold this vector by reference, so it must live until Render returns.
  std::vector<int32_t> invalid;
  for (size_t i = 0; i < levels_.size(); ++i) {
    if (levels_[i].problem != LevelProblem::kNone) invalid.push_back(static_cast<int32_t>(i));
  }
  Render(
      out, invalid.size(),
      [this, &invalid](size_t i, std::string& text, const TextSpill* spill) {
        AppendInvalidLevel(text, spill, invalid[i]);
      },
      [this, &invalid](size_t i) { return IsLarge(invalid[i]); });
  out += "</section>\n";
}

void HtmlReport::AppendInvalidLevel(std::string& out, const TextSpill* spill, int32_t i) const {
  const StoredLevel& l = levels_[static_cast<size_t>(i)];
  out += "<section class=\"invalid\"><p class=\"reason\">";
  Put(out, ProblemWords(l.problem));
  // The counts are added for this problem alone, as in "(3 boxes, 1 goal)".
  if (l.problem == LevelProblem::kBoxesGoals) {
    out += " (" + Counted(l.boxes, "box", "boxes") + ", " + Counted(l.goals, "goal", "goals") + ")";
  }
  out += "</p><div class=\"levels\">\n";
  AppendFigure(out, spill, i, kId);
  out += "</div></section>\n";
}

void HtmlReport::AppendUnique(std::string& out) {
  out += "<section id=\"unique\"><h2>Unique levels (" +
         Grouped(static_cast<int64_t>(unique_.size())) + ")</h2>\n";
  if (unique_.empty()) {
    out += "<p>No unique level is listed.</p>\n</section>\n";
    return;
  }
  out += "<ul class=\"unique\">\n";
  size_t i = 0;
  // Takes the levels in the order they were listed and starts a new item when the file changes.
  // Both inner loops move the same i, so each level is printed once.
  while (i < unique_.size()) {
    const int32_t file = levels_[static_cast<size_t>(unique_[i])].file;
    out += "<li><span class=\"file\">";
    AppendHtmlText(out, tally_.File(static_cast<uint32_t>(file)).path);
    out += "</span>: ";
    // The numbers of one file, runs of consecutive ones as a range.
    bool first = true;
    while (i < unique_.size() && levels_[static_cast<size_t>(unique_[i])].file == file) {
      const int32_t from = levels_[static_cast<size_t>(unique_[i])].number;
      int32_t to = from;
      ++i;
      while (i < unique_.size() && levels_[static_cast<size_t>(unique_[i])].file == file &&
             levels_[static_cast<size_t>(unique_[i])].number == to + 1) {
        ++to;
        ++i;
      }
      if (!first) out += ", ";
      first = false;
      PutInt(out, from);
      if (to > from) {
        // A run of two is written as two numbers and a longer one as a range: 1, 2, 3, 5, 6, 9
        // gives "1–3, 5, 6, 9".
        out += to == from + 1 ? ", " : "&#8211;";
        PutInt(out, to);
      }
    }
    out += "</li>\n";
    Spill(out);
  }
  out += "</ul>\n</section>\n";
}

void HtmlReport::Render(std::string& out, size_t count, const ItemText& render,
                        const std::function<bool(size_t)>& large) {
  // Lets a large item write out its text while it is still being built, so a huge picture need not
  // sit in memory whole.
  const TextSpill spill = [this](std::string& text) { Spill(text); };
  const auto emit = [this, &out](std::string& text) {
    out += text;
    Spill(out);
  };
  size_t from = 0;
  // With 10 items of which item 4 is large, items 0 to 3 go to the threads, item 4 is built here,
  // and items 5 to 9 go to the threads. If two large ones follow each other, the batch between
  // them is empty.
  while (from < count) {
    // The items before the next large one on the threads, that one here,
    // its text written out as it grows.
    size_t to = from;
    while (to < count && !large(to)) ++to;
    RenderInOrder(
        to - from, threads_,
        [&render, from](size_t i, std::string& text) { render(from + i, text, nullptr); }, emit);
    if (to < count) {
      // Appends straight to out, behind the items already there, so the page keeps the order of
      // the items.
      render(to, out, &spill);
      Spill(out);
      ++to;
    }
    from = to;
  }
}

void HtmlReport::Spill(std::string& out, bool all) {
  if (!all && out.size() < kSpillSize) return;
  const char* at = out.data();
  // After a failed write nothing more is sent, but the text is still cleared below, so the page
  // does not pile up in memory.
  size_t left = writeError_ == 0 ? out.size() : 0;
  while (left > 0) {
    // At most kSpillSize bytes go into one write, which also keeps the length within 32 bits.
    const uint32_t chunk = left > kSpillSize ? kSpillSize : static_cast<uint32_t>(left);
    const uint32_t n = file_.Write(at, chunk);
    // A write may take fewer bytes than asked and the loop goes on from there; 0 bytes means
    // failure. EIO stands in when no system error is at hand, so that writeError_ does not stay 0.
    if (n == 0) {
      const bool system = file_.Error() == StreamError::kSystem && file_.SystemError() != 0;
      writeError_ = system ? file_.SystemError() : EIO;
      break;
    }
    at += n;
    left -= n;
  }
  out.clear();
}

void HtmlReport::WritePage() {
  std::string out;
  // Text is written out once it has passed kSpillSize, so the string needs room beyond that limit.
  out.reserve(2 * kSpillSize);
  // The title is passed as HTML text, hence the dash as a character reference.
  AppendPageStart(out, "Duplicate levels &#8211; sokotwin");
  out += "<header><h1>Duplicate levels</h1><p>sokotwin ";
  AppendHtmlText(out, version_);
  out += ", run as <code>sokotwin ";
  AppendHtmlText(out, args_);
  out += "</code></p>\n<nav><a href=\"#overlap\">files that share levels</a><a href=\"#pairs\">";
  // The links to groups and near copies depend on the same flags as the sections below, so no link
  // points to a section that is left out.
  out += groups_ ? "pairs</a><a href=\"#groups\">groups</a>" : "pairs</a>";
  if (near_) out += "<a href=\"#near\">near copies</a>";
  out +=
      "<a href=\"#invalid\">invalid levels</a><a href=\"#unique\">unique levels</a></nav>"
      "</header>\n<main>\n";
  AppendSummary(out);
  out += "<h2>Legend</h2>\n";
  AppendLegend(out, near_);
  AppendPairs(out);
  if (groups_) AppendGroups(out);
  if (near_) AppendNear(out);
  AppendInvalid(out);
  AppendUnique(out);
  out += "</main>\n";
  AppendPageEnd(out);
  // Writes the rest, however small; without it the end of the page would be lost.
  Spill(out, true);
}

int HtmlReport::Finish() {
  if (!open_) return 0;
  // A second call finds the file closed and returns 0, so the caller must keep the first result.
  open_ = false;
  // A run that did not reach its end leaves the file without a page, but it is still closed.
  if (ended_) WritePage();
  file_.Close();
  // Closing may bring up an error of its own; it is taken over only if no write failed before, so
  // the first error is the one reported.
  if (writeError_ == 0 && file_.Error() == StreamError::kSystem && file_.SystemError() != 0) {
    writeError_ = file_.SystemError();
  }
  return writeError_;
}
