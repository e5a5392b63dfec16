#include "collection/collection_reader.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "collection/build_level.h"
#include "collection/level_drawing.h"
#include "collection/rle_line.h"
#include "collection/slc_reader.h"
#include "collection/solution_reader.h"
#include "foundation/file_stream.h"

namespace {

// Lines with control characters named in a binary file; the rest only counted.
constexpr uint32_t kShownReports = 10;

// State of one ReadCollection pass over a file.
struct ReadPass {
  Collection& collection;
  const ReadFormats formats;  // a copy: read on every line
  int32_t lineNumber = 0;
  int32_t blockStart = 0;  // 0: no block open
  // The rows of the open block as cell codes, one after the other in
  // codes[0, codesUsed). Reused from block to block, so rows cost no
  // allocation.
  std::vector<uint8_t> codes;
  size_t codesUsed = 0;
  std::vector<CodedRow> rows;
  int32_t levelCount = 0;
  CellBudget cells;  // what the file's levels may still take
  Level* lastLevel = nullptr;
  CountedString line;
  uint32_t mask = 0;
  bool blockRle = false;  // the open block holds an RLE line
  // Widest row among the open block's first widthScanned rows.
  uint32_t blockWidth = 0;
  size_t widthScanned = 0;
  RleRows rle;
  std::vector<RowText> rleViews;  // the decoded rows of a whole line
  // The title of the next block (the last text line since a block closed):
  // a view of its line while that line's bytes stay put (titleView
  // non-null), copied into textTitle only when they may go (KeepTitle).
  std::string textTitle;
  const char* titleView = nullptr;
  uint32_t titleSize = 0;
  // The open block's title, in the collection's title store; null: none.
  const char* blockTitle = nullptr;
  // Reports past the first kShownReports, once a binary line was met, wait
  // for the verdict at the end: up to kShownReports of them in `held`, the
  // rest only counted.
  uint32_t reports = 0;
  std::vector<ReadDiagnostic> held;
  uint32_t dropped = 0;
  SolutionScanner solutions;  // used only when formats.solutions is set
  // The level count at which the reading position is next noted.
  uint32_t nextMark = Collection::kMarkedLevels;
  // Reading one piece of a file (null: the whole file).
  FilePiece* piece = nullptr;
  bool shadow = false;      // before the piece's first level: lines only looked at
  bool titleNoted = false;  // a line gave the next level's title, or took it
  bool tail = false;        // past the cut: the next level to open ends the piece
  bool stopped = false;     // it did

  ReadPass(Collection& c, const ReadFormats& f) : collection(c), formats(f) {}
};

void ReportControls(ReadPass& pass, uint8_t result) {
  if (result == kLineBinary) pass.collection.binary = true;
  if (!pass.formats.reports) return;
  bool shown = ++pass.reports <= kShownReports || !pass.collection.binary;
  if (!shown && pass.held.size() == kShownReports) {
    ++pass.dropped;
    return;
  }
  ReadDiagnostic d;
  d.line = pass.lineNumber;
  d.codes = pass.mask;
  (shown ? pass.collection.diagnostics : pass.held).push_back(d);
}

// Settles the held reports once the verdict is known: a binary file keeps
// only their count, any other file the reports and the count of the rest.
void FinishReports(ReadPass& pass) {
  if (!pass.formats.reports) return;
  std::vector<ReadDiagnostic>& kept = pass.collection.diagnostics;
  uint32_t more = pass.dropped;
  if (pass.collection.binary) {
    more += static_cast<uint32_t>(pass.held.size());
  } else {
    kept.insert(kept.end(), pass.held.begin(), pass.held.end());
  }
  if (more == 0) return;
  ReadDiagnostic count;
  count.more = more;
  kept.push_back(count);
}

// Buffers kept from line to line and block to block are given back once
// they pass this size, so a long line is not held twice beside its level.
constexpr size_t kKeptBufferLimit = 1 << 20;

// The cells a piece's levels take, and whether one was refused: the join
// tells from them what the file's budget would have done.
__attribute__((noinline)) void TallyPieceLevel(FilePiece& piece, const Level& level) {
  if (level.cells) piece.cells += uint64_t(level.width) * uint64_t(level.height);
  if (level.refusedCells != 0) piece.refused = true;
}

// Appends the level (built or refused, numbered levelCount) of the open
// block, which ended at lastLine, to the collection; the block is closed in
// any case. Returns the level (owned by the collection) or null for none.
Level* TakeBlockLevel(ReadPass& pass, Level* level, int32_t lastLine) {
  int32_t firstLine = pass.blockStart;
  pass.blockStart = 0;
  pass.codesUsed = 0;
  pass.rows.clear();
  if (pass.codes.capacity() > kKeptBufferLimit) std::vector<uint8_t>().swap(pass.codes);
  pass.blockWidth = 0;
  pass.widthScanned = 0;
  bool rle = pass.blockRle;
  pass.blockRle = false;
  if (!level || !pass.collection.Add(level)) {
    --pass.levelCount;
    pass.blockTitle = nullptr;
    return nullptr;
  }
  pass.cells.Spend(*level);
  if (pass.piece != nullptr) TallyPieceLevel(*pass.piece, *level);
  if (rle) level->source = LevelSource::kRle;
  if ((rle || pass.formats.keepDrawings) && level->cells) KeepDrawing(*level);
  level->textTitle = pass.blockTitle;
  pass.blockTitle = nullptr;
  level->firstLine = firstLine;
  level->lastLine = lastLine;
  level->mouse = pass.collection.mouse;
  level->author.Share(pass.collection.author);
  pass.lastLevel = level;
  return level;
}

// Builds the level of the open block and appends it to the collection; the
// block is closed in any case. Returns the level or null when the block
// gives none.
Level* CloseBlock(ReadPass& pass, int32_t lastLine) {
  Level* level = BuildLevelFromCodedRows(pass.rows.data(), pass.rows.size(), pass.codes.data(),
                                         ++pass.levelCount, pass.collection.pool, pass.cells.left);
  return TakeBlockLevel(pass, level, lastLine);
}

// The characters TrimRight removes.
bool IsTrailingSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// True when key, upper-cased, equals name as Equals compares: up to name's
// end, where the key ends or holds a NUL.
bool KeyEquals(const char* key, uint32_t size, const char* name) {
  uint32_t i = 0;
  for (; name[i] != '\0'; ++i) {
    if (i == size) return false;
    char c = key[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != name[i]) return false;
  }
  return i == size || key[i] == '\0';
}

// The keys a keyword line can set.
enum class Key { kNone, kMouse, kAuthor, kTitle };

// text[begin, end) without the blanks Trim removes: trailing blanks, tabs,
// CRs and LFs, then leading blanks and tabs.
inline void TrimSpan(const char* text, uint32_t& begin, uint32_t& end) {
  while (end > begin && IsTrailingSpace(text[end - 1])) --end;
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
}

Key KeyOf(const char* key, uint32_t size) {
  if (KeyEquals(key, size, "MOUSE")) return Key::kMouse;
  if (KeyEquals(key, size, "AUTHOR")) return Key::kAuthor;
  if (KeyEquals(key, size, "TITLE")) return Key::kTitle;
  return Key::kNone;
}

// The key of a "KEY: value" line and the value's trimmed span; kNone for
// unknown keys and lines without ':'. Most lines with a ':' (solutions,
// comments) end here.
// keyed tells whether the line is a "key: value" line: a key without blanks.
Key ParseKeyword(const char* text, uint32_t size, uint32_t& valueBegin, uint32_t& valueEnd,
                 bool& keyed) {
  const void* colon = size > 0 ? std::memchr(text, ':', size) : nullptr;
  keyed = false;
  if (!colon) return Key::kNone;
  uint32_t at = static_cast<uint32_t>(static_cast<const char*>(colon) - text);
  uint32_t keyBegin = 0;
  uint32_t keyEnd = at;
  TrimSpan(text, keyBegin, keyEnd);
  keyed = keyBegin < keyEnd;
  for (uint32_t i = keyBegin; i < keyEnd && keyed; ++i) keyed = text[i] != ' ' && text[i] != '\t';
  Key key = KeyOf(text + keyBegin, keyEnd - keyBegin);
  valueBegin = at + 1;
  valueEnd = size;
  TrimSpan(text, valueBegin, valueEnd);
  return key;
}

// A value as its own text; an empty value is an empty text, not none.
CountedString ValueText(const char* bytes, uint32_t n) {
  CountedString value;
  if (n > 0) {
    value.AssignBytes(static_cast<int32_t>(n), bytes);
  } else if (value.Resize(1)) {
    value.MutableText()[0] = '\0';
  }
  return value;
}

// Applies a "KEY: value" line to the last level built, or to the collection
// before the first level. Unknown keys and lines without ':' change nothing.
// True for a "key: value" line, known key or not.
bool ApplyKeyword(ReadPass& pass, const char* text, uint32_t size) {
  uint32_t begin = 0;
  uint32_t end = 0;
  bool keyed = false;
  Key key = ParseKeyword(text, size, begin, end, keyed);
  if (key == Key::kNone) return keyed;
  const char* value = text + begin;
  uint32_t n = end - begin;
  Level* level = pass.lastLevel;
  Collection& all = pass.collection;
  if (pass.piece != nullptr) {
    // The lines before a piece's first level belong to the piece before;
    // after it, a line with no level of the piece to go to would go to one
    // of that piece or to the file.
    if (pass.shadow) return keyed;
    if (level == nullptr && pass.piece->begin != 0) {
      pass.piece->fault = true;
      return keyed;
    }
  }
  if (key == Key::kMouse) {
    bool& mouse = level ? level->mouse : all.mouse;
    const bool off = KeyEquals(value, n, "OFF");
    if (off) mouse = false;
    if (KeyEquals(value, n, "ON")) mouse = true;
    if (pass.piece != nullptr && level != nullptr && (off || KeyEquals(value, n, "ON"))) {
      pass.piece->mouseSet.push_back(all.LevelCount() - 1);
    }
  } else {
    CountedString& field = key == Key::kAuthor ? (level ? level->author : all.author)
                                               : (level ? level->title : all.title);
    field = ValueText(value, n);
    if (key == Key::kTitle && level) level->textTitle = nullptr;
  }
  return keyed;
}

// A block opened while a piece is read: past the cut it ends the piece;
// before the piece's first level it ends the lines only looked at, and
// without a title line among them the level waits for the one at the cut.
__attribute__((noinline)) void PieceBlockOpened(ReadPass& pass) {
  if (pass.tail) {
    pass.stopped = true;
    pass.piece->stopLine = pass.lineNumber;
    return;
  }
  if (!pass.shadow) return;
  pass.shadow = false;
  pass.piece->firstLine = pass.lineNumber;
  if (!pass.titleNoted) pass.blockTitle = kTitleAtCut;
}

// Opens a block at the current line; it takes the title noted before it.
void OpenBlock(ReadPass& pass) {
  pass.blockStart = pass.lineNumber;
  TitleStore& store = pass.collection.titles;
  if (pass.titleView) {
    pass.blockTitle = store.Store(pass.titleView, pass.titleSize);
    pass.titleView = nullptr;
  } else if (!pass.textTitle.empty()) {
    pass.blockTitle =
        store.Store(pass.textTitle.data(), static_cast<uint32_t>(pass.textTitle.size()));
  } else {
    pass.blockTitle = nullptr;
  }
  pass.textTitle.clear();
  if (pass.piece != nullptr) PieceBlockOpened(pass);
}

// Widest row of the open block; each row is looked at once.
uint32_t BlockWidth(ReadPass& pass) {
  for (; pass.widthScanned < pass.rows.size(); ++pass.widthScanned) {
    uint32_t w = pass.rows[pass.widthScanned].size;
    if (w > pass.blockWidth) pass.blockWidth = w;
  }
  return pass.blockWidth;
}

// A plain row joined a block with RLE rows and made its grid larger than
// kRleMaxCells: the block ends before that row, which opens the next one.
void SplitAtLastRow(ReadPass& pass) {
  if (uint64_t{BlockWidth(pass)} * pass.rows.size() <= kRleMaxCells) return;
  CodedRow last = pass.rows.back();
  pass.rows.pop_back();
  std::vector<uint8_t> codes(pass.codes.begin() + last.offset,
                             pass.codes.begin() + last.offset + last.size);
  CloseBlock(pass, pass.lineNumber - 1);  // may give the code buffer back
  if (pass.codes.size() < codes.size() + 16) pass.codes.resize(codes.size() + 16);
  std::copy(codes.begin(), codes.end(), pass.codes.begin());
  last.offset = 0;
  pass.rows.push_back(last);
  pass.codesUsed = last.size;
  OpenBlock(pass);
}

// Adds the line to the open block (opening one) when it is a level line;
// false otherwise. The readable bytes at text (at least size) may be loaded.
__attribute__((always_inline)) inline bool AddLevelRow(ReadPass& pass, const char* text,
                                                       uint32_t size, uint32_t readable) {
  if (size == 0) return false;
  // Coded in place, field by field: a row copied whole right after its
  // fields were written would wait for those stores.
  CodedRow& row = pass.rows.emplace_back();
  row.offset = static_cast<uint32_t>(pass.codesUsed);
  if (!CodeLevelLineIn(text, size, readable, pass.codes, row)) {
    pass.rows.pop_back();
    return false;
  }
  pass.codesUsed += row.size;
  if (pass.blockStart == 0) OpenBlock(pass);
  if (pass.blockRle) SplitAtLastRow(pass);
  return true;
}

// Adds one decoded row to the open block; a row of floor only is an empty row.
void AddDecodedRow(ReadPass& pass, const char* text, uint32_t size) {
  CodedRow& row = pass.rows.emplace_back();
  row.offset = static_cast<uint32_t>(pass.codesUsed);
  if (!CodeLevelLine(text, size, pass.codes, row)) row = CodedRow{row.offset, 0, 0, false};
  pass.codesUsed += row.size;
}

// True when the decoded rows, added to the open block (if any), keep its
// grid (widest row times rows) within kRleMaxCells: a short line must not
// make a huge level.
bool RleFits(ReadPass& pass, const RleRows& rle, bool whole) {
  uint64_t width = 0;
  for (size_t i = 0; i < rle.Count(); ++i) {
    uint64_t w = rle.ends[i] - rle.Begin(i);
    if (w > width) width = w;
  }
  uint64_t rows = rle.Count();
  if (!whole && pass.blockStart != 0) {
    uint64_t blockWidth = BlockWidth(pass);
    if (blockWidth > width) width = blockWidth;
    rows += pass.rows.size();
  }
  return width * rows <= kRleMaxCells;
}

// A line of several decoded rows whose grid is larger than the file may
// still take becomes a level without grid, its rows never coded: true then.
bool RefuseWholeLine(ReadPass& pass, const RleRows& rle) {
  std::vector<RowText>& views = pass.rleViews;
  views.resize(rle.Count());
  for (size_t i = 0; i < rle.Count(); ++i) {
    views[i] = {rle.cells.data() + rle.Begin(i), rle.ends[i] - rle.Begin(i)};
  }
  const uint64_t cells = GridCellsOfRows(views.data(), views.size());
  const uint64_t limit = pass.cells.left < kMaxGridCells ? pass.cells.left : kMaxGridCells;
  if (cells <= limit) return false;
  OpenBlock(pass);
  pass.blockRle = true;
  TakeBlockLevel(pass, RefusedLevel(cells, limit, ++pass.levelCount, pass.collection.pool),
                 pass.lineNumber);
  return true;
}

// Takes an RLE line: a line of several rows is a level of its own, a line
// of one row joins the open block (a row of floor only never opens one).
// False when the line is not taken (it is text).
bool AddRleLine(ReadPass& pass, const char* text, uint32_t size) {
  RleRows& rle = pass.rle;
  if (!DecodeRleLine(text, size, rle)) return false;
  bool whole = rle.Count() > 1;
  if (!rle.anyLevel && (whole || pass.blockStart == 0)) return false;
  if (!RleFits(pass, rle, whole)) return false;
  if (whole && pass.blockStart != 0) CloseBlock(pass, pass.lineNumber - 1);
  if (whole && RefuseWholeLine(pass, rle)) return true;
  if (pass.blockStart == 0) OpenBlock(pass);
  pass.blockRle = true;
  for (size_t i = 0; i < rle.Count(); ++i) {
    uint32_t begin = rle.Begin(i);
    AddDecodedRow(pass, rle.cells.data() + begin, rle.ends[i] - begin);
  }
  if (whole) CloseBlock(pass, pass.lineNumber);
  return true;
}

// The floor characters, for telling separator lines from titles.
const LevelLineTable kLineChars;

// Longest line taken as a title.
constexpr uint32_t kMaxTitle = 1024;

// Notes a text line that is not a "key: value" line as the title of the next
// level: trimmed, without a leading ';'. Empty lines, "::" comments and
// lines of floor characters only (separators) are passed over; a line too
// long for a title leaves the next level without one.
void NoteTitleLine(ReadPass& pass, const char* text, uint32_t size) {
  if (size == 0) return;
  uint32_t begin = 0;
  uint32_t end = size;
  TrimSpan(text, begin, end);
  if (begin == end) return;
  if (end - begin > kMaxTitle) {
    pass.textTitle.clear();
    pass.titleView = nullptr;
    pass.titleNoted = true;
    return;
  }
  if (end - begin >= 2 && text[begin] == ':' && text[begin + 1] == ':') return;
  uint32_t k = begin;
  while (k < end && kLineChars.floor[static_cast<uint8_t>(text[k])]) ++k;
  if (k == end) return;
  if (text[begin] == ';') {
    ++begin;
    TrimSpan(text, begin, end);
    if (begin == end) return;
  }
  pass.titleView = text + begin;
  pass.titleSize = end - begin;
  pass.titleNoted = true;
}

// Copies a title held as a view before its line's bytes may go.
inline void KeepTitle(ReadPass& pass) {
  if (!pass.titleView) return;
  pass.textTitle.assign(pass.titleView, pass.titleSize);
  pass.titleView = nullptr;
}

// True for a first byte that may begin an RLE line.
inline bool MayBeRle(uint8_t c) {
  return MayStartRle(c) || c == ' ' || c == '\t';
}

// A line that is no plain level row: an RLE line, or text that closes the
// open block and may be a keyword line or the next level's title. Kept out
// of line, so the loop over level rows stays small.
__attribute__((noinline)) void HandleOtherLine(ReadPass& pass, const char* text, uint32_t size) {
  if (pass.formats.rle && size > 0 && MayBeRle(static_cast<uint8_t>(text[0])) &&
      AddRleLine(pass, text, size)) {
    return;
  }
  if (pass.blockStart != 0) CloseBlock(pass, pass.lineNumber - 1);
  if (pass.formats.solutions) pass.solutions.TakeLine(pass.lastLevel, text, size, pass.lineNumber);
  if (!ApplyKeyword(pass, text, size)) NoteTitleLine(pass, text, size);
}

// The handling of a line after its control report: a level line joins the
// open block; any other line closes it and may be a keyword line. Only the
// rows' codes and keyword values are copied.
inline void HandleCleanLine(ReadPass& pass, const char* text, uint32_t size, uint32_t readable) {
  if (pass.formats.plain && AddLevelRow(pass, text, size, readable)) return;
  HandleOtherLine(pass, text, size);
}

void HandleLine(ReadPass& pass, uint8_t result) {
  if (result != kLineClean) ReportControls(pass, result);
  HandleCleanLine(pass, pass.line.Text(), pass.line.Size(), pass.line.Size());
  KeepTitle(pass);  // the line's bytes go with the next line or the release
  if (pass.line.Capacity() > kKeptBufferLimit) pass.line.Release();
}

// Bytes a view is asked for: lines up to this length never straddle the
// end of a file stream's window.
constexpr uint32_t kViewWant = 4096;

// Reads and handles the lines that lie wholly in the stream's view, are
// clean and start before size. Returns how many; at the first line that
// needs ReadLine it stops, with that line not consumed.
uint32_t HandleViewLines(Stream& stream, ReadPass& pass, int64_t size) {
  uint32_t want = kViewWant;
  const uint8_t* p = stream.Peek(want);
  if (!p || want == 0) return 0;
  int64_t room = size - stream.GetPosition();  // bytes where lines may start
  uint32_t offset = 0;
  uint32_t lines = 0;
  while (offset < room && pass.lineNumber < INT32_MAX) {
    const uint8_t* q = p + offset;
    uint32_t left = want - offset;
    uint32_t n = SkipPrintable(q, 0, left);
    if (n == left || (q[n] != '\n' && q[n] != '\r')) break;
    uint32_t end = n + 1;
    if (q[n] == '\r') {
      if (n + 1 == left) break;  // the byte after the CR is not in view
      if (q[n + 1] == '\n') end = n + 2;
    }
    ++pass.lineNumber;
    HandleCleanLine(pass, reinterpret_cast<const char*>(q), n, left);
    offset += end;
    ++lines;
  }
  KeepTitle(pass);
  if (offset > 0) stream.Advance(offset);
  return lines;
}

// The error of the read that ended the reading at position before size, of
// a file whose size was expected when the reading began: a new look at the
// position makes the stream record it anew. A file that ended before the
// expected size was cut short while it was read.
int ReadFailure(Stream& stream, int64_t position, int64_t size, int64_t expected) {
  if (position >= size || stream.GetSize() <= position) {
    return position < expected ? kReadShrank : 0;
  }
  uint32_t want = 1;
  if (stream.Peek(want) != nullptr && want > 0) return 0;
  return stream.Error() == StreamError::kSystem && stream.SystemError() != 0 ? stream.SystemError()
                                                                             : EIO;
}

// Passes over a UTF-8 byte order mark at the stream's position (the start of
// the file); the first line keeps its number.
void SkipByteOrderMark(Stream& stream) {
  uint32_t want = 3;
  const uint8_t* p = stream.Peek(want);
  if (p != nullptr && want >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) {
    stream.Seek(3, SeekFrom::kCurrent);
  }
}

// Notes the reading position for every multiple of kMarkedLevels the count
// of levels has passed.
inline void MarkLevels(ReadPass& pass, int64_t position) {
  while (pass.collection.LevelCount() >= pass.nextMark) {
    pass.collection.levelMarks.push_back(position);
    pass.nextMark += Collection::kMarkedLevels;
  }
}

// Reads and handles the lines from position (kept up to date) that start
// before end and the stream's size; returns the size last seen. A read
// that does not move the position (a failing read) ends the reading; so
// does a line number that would not fit.
int64_t HandleLinesBefore(Stream& stream, ReadPass& pass, int64_t end, int64_t& position) {
  int64_t size = 0;
  for (;;) {
    size = stream.GetSize();
    const int64_t stop = size < end ? size : end;
    if (position >= stop || pass.lineNumber == INT32_MAX) break;
    if (HandleViewLines(stream, pass, stop) > 0) {
      int64_t after = stream.GetPosition();
      if (after <= position) break;
      position = after;
    } else {
      uint8_t result = ReadLine(stream, pass.line, pass.mask);
      int64_t after = stream.GetPosition();
      if (after <= position) break;
      position = after;
      ++pass.lineNumber;
      HandleLine(pass, result);
    }
    MarkLevels(pass, position);
  }
  return size;
}

// A piece's lines past its cut, up to the line that opens the next piece's
// first level, which is left to that piece (what it added is taken back).
void ReadTail(Stream& stream, ReadPass& pass, int64_t position) {
  pass.tail = true;
  while (position < pass.piece->limit && pass.lineNumber < INT32_MAX) {
    const uint32_t levels = pass.collection.LevelCount();
    const size_t reports = pass.collection.diagnostics.size();
    uint8_t result = ReadLine(stream, pass.line, pass.mask);
    int64_t after = stream.GetPosition();
    if (after <= position) return;
    position = after;
    ++pass.lineNumber;
    HandleLine(pass, result);
    if (pass.stopped) {
      while (pass.collection.LevelCount() > levels) {
        const Level& last = *pass.collection.LevelAt(pass.collection.LevelCount() - 1);
        if (last.cells) pass.piece->cells -= uint64_t(last.width) * uint64_t(last.height);
        pass.collection.RemoveLast();
      }
      pass.collection.diagnostics.resize(reports);
      pass.blockStart = 0;
      return;
    }
    MarkLevels(pass, position);
  }
}

// The author the levels of a piece after the first take from its
// collection, until the join gives them the file's.
constexpr char kPieceAuthor[] = "\x01piece author";

}  // namespace

const char kTitleAtCut[] = "\x01title at the cut";

void ReadCollectionPieceFrom(Collection& collection, Stream& stream, const char* path,
                             const ReadFormats& formats, FilePiece& piece) {
  collection.path.Assign(path);
  stream.FixSize();
  collection.size = stream.GetSize();
  const bool first = piece.begin == 0;
  const int64_t end = piece.cut >= 0 ? piece.cut : piece.fileSize;
  if (collection.size != piece.fileSize || piece.begin >= end || formats.solutions) {
    piece.fault = true;
    return;
  }
  if (first) {
    SkipByteOrderMark(stream);
  } else {
    stream.Seek(piece.begin, SeekFrom::kStart);
    collection.author.Assign(kPieceAuthor);
  }
  ReadPass pass(collection, formats);
  pass.cells.left = formats.cellBudget != 0 ? formats.cellBudget : CellBudgetOf(piece.fileSize);
  pass.piece = &piece;
  pass.shadow = !first;
  int64_t position = stream.GetPosition();
  HandleLinesBefore(stream, pass, end, position);
  if (position != end || pass.shadow || pass.lineNumber == INT32_MAX) piece.fault = true;
  if (piece.cut >= 0 && !piece.fault) {
    piece.cutLines = pass.lineNumber;
    piece.cutTitle = pass.textTitle;
    ReadTail(stream, pass, position);
    if (!pass.stopped) piece.fault = true;
  } else if (pass.blockStart != 0) {
    CloseBlock(pass, pass.lineNumber);
  }
  piece.lines = pass.lineNumber;
  if (collection.binary || pass.lineNumber == INT32_MAX) piece.fault = true;
}

const char* ReadErrorText(int error) {
  return error == kReadShrank ? "the file shrank while being read" : std::strerror(error);
}

int ReadCollectionFrom(Collection& collection, Stream& stream, const char* path,
                       const ReadFormats& formats) {
  collection.path.Assign(path);
  // A file is read up to the size it has now, however it grows meanwhile.
  stream.FixSize();
  const int64_t expected = stream.GetSize();
  CellBudget cells{formats.cellBudget != 0 ? formats.cellBudget : CellBudgetOf(expected)};
  if (formats.slc && StartsLikeSlc(stream)) {
    ReadSlcFrom(collection, stream, cells);
    return stream.GetSize() < expected ? kReadShrank : 0;
  }
  SkipByteOrderMark(stream);
  ReadPass pass(collection, formats);
  pass.cells = cells;
  collection.size = expected;
  int64_t position = stream.GetPosition();
  const int64_t size = HandleLinesBefore(stream, pass, INT64_MAX, position);
  const int error =
      pass.lineNumber == INT32_MAX ? 0 : ReadFailure(stream, position, size, expected);
  bool endLevel = false;
  if (pass.blockStart != 0) {
    Level* level = CloseBlock(pass, pass.lineNumber);
    endLevel = level && level->manPos > 0;
  }
  pass.solutions.Finish();
  // A file that ends inside a level with a man is not skipped as binary.
  if (endLevel) collection.binary = false;
  FinishReports(pass);
  return error;
}

namespace {

// Window of a collection file's stream: whole reads of the file system's
// size, so nearly every line is scanned in place.
constexpr uint32_t kCollectionWindow = 64 * 1024;

}  // namespace

int ReadCollection(Collection& collection, const char* path, const ReadFormats& formats) {
  FileStream stream;
  const OpenResult opened = stream.Open(path, OpenMode::kReadExisting);
  if (!opened.ok()) return opened.error != 0 ? opened.error : EIO;
  stream.SetWindowSize(kCollectionWindow);
  const int error = ReadCollectionFrom(collection, stream, path, formats);
  stream.Close();
  return error;
}

void ReadCollectionPiece(Collection& collection, const char* path, const ReadFormats& formats,
                         FilePiece& piece) {
  FileStream stream;
  if (!stream.Open(path, OpenMode::kReadExisting).ok()) {
    piece.fault = true;
    return;
  }
  stream.SetWindowSize(kCollectionWindow);
  ReadCollectionPieceFrom(collection, stream, path, formats, piece);
  stream.Close();
}
