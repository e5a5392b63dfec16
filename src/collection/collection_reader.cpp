#include "collection/collection_reader.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "collection/build_level.h"
#include "foundation/file_stream.h"

namespace {

// Report of a line with control characters: start, one code each, end.
constexpr char kReportStart[] = "  ***** binary content (";
constexpr char kReportCode[] = " 0x%2x";
constexpr char kReportEnd[] = " < 0x20 ) in file %s at line %d\n";

constexpr uint32_t kLoadSize = 256;
constexpr uint32_t kBinaryControls = 12;
// Control characters 0x00-0x06, 0x0B, 0x0E-0x1F; BEL, BS, TAB, LF, FF and
// CR are not among them.
constexpr uint32_t kControlSet = 0x0000007Fu | (1u << 0x0B) | 0xFFFFC000u;

// Byte classes of drawn lines: floor characters and the level character set.
struct LineChars {
  bool floor[256];
  bool level[256];

  LineChars() : floor(), level() {
    for (const char* c = "-=_ "; *c; ++c) floor[static_cast<uint8_t>(*c)] = true;
    for (const char* c = "-=_ wW#o.b$B*MP+mp@"; *c; ++c) level[static_cast<uint8_t>(*c)] = true;
  }
};

const LineChars& Chars() {
  static const LineChars chars;
  return chars;
}

bool IsControl(uint8_t c) {
  return c < 32 && ((kControlSet >> c) & 1u) != 0;
}

// State of one ReadLine: the 256-byte load with `kept` bytes carried over at
// its front, the bytes of the line consumed so far and the line end found.
struct LineLoad {
  uint8_t buffer[kLoadSize];
  uint32_t fill = 0;
  uint32_t kept = 0;
  int64_t consumed = 0;
  uint32_t endLength = 0;
  uint32_t controls = 0;
  bool binary = false;
  bool lastLoad = false;
  bool appendFailed = false;
};

// Reads the next load behind the kept bytes; false when there is nothing
// left to scan (end of data, or a read that yields nothing).
bool LoadMore(KStream& stream, LineLoad& load) {
  int64_t remaining = stream.GetSize() - stream.GetPosition();
  if (remaining <= 0) {
    if (load.kept > 0) load.endLength = 1;  // a carried CR ends the line
    return false;
  }
  uint32_t want = kLoadSize - load.kept;
  if (remaining <= want) {
    want = static_cast<uint32_t>(remaining);
    load.lastLoad = true;
  }
  // Peek fills the stream's read-ahead window, so the load and the seek to
  // the next line are served from memory while the window holds them.
  uint32_t view = want;
  stream.Peek(view);
  uint32_t got = stream.Read(load.buffer + load.kept, want);
  if (got > want) got = want;
  if (got == 0) {
    load.lastLoad = true;
    if (load.kept == 0) return false;
  }
  load.fill = load.kept + got;
  return true;
}

// Takes the first n bytes of the load into the line (unless it is binary,
// or an earlier append ran out of memory) and counts them as consumed.
void Take(LineLoad& load, CountedString& line, uint32_t n) {
  if (n > 0 && !load.binary && !load.appendFailed) {
    if (!line.AppendBytes(static_cast<int32_t>(n), reinterpret_cast<const char*>(load.buffer))) {
      load.appendFailed = true;
    }
  }
  load.consumed += n;
}

bool EndLine(LineLoad& load, CountedString& line, uint32_t at, uint32_t endLength) {
  Take(load, line, at);
  load.endLength = endLength;
  return true;
}

// Scans the load for the line end and control characters. True when the
// line ended; false when the next load is needed.
bool ScanLoad(LineLoad& load, CountedString& line, uint32_t& mask) {
  for (uint32_t i = 0; i < load.fill; ++i) {
    uint8_t c = load.buffer[i];
    if (c == '\n') return EndLine(load, line, i, 1);
    if (c == '\r') {
      if (i + 1 < load.fill) return EndLine(load, line, i, load.buffer[i + 1] == '\n' ? 2 : 1);
      if (load.lastLoad) return EndLine(load, line, i, 1);
      // A CR at the end of a load: keep it so a CR LF split across two
      // loads is still one line end.
      Take(load, line, i);
      load.buffer[0] = '\r';
      load.kept = 1;
      return false;
    }
    if (IsControl(c)) {
      mask |= 1u << c;
      if (++load.controls == kBinaryControls) load.binary = true;
    }
  }
  Take(load, line, load.fill);
  load.kept = 0;
  return false;
}

// Replaces every tab by the blanks up to the next column that is a multiple
// of 8, in one pass. Without memory for the longer text each tab becomes
// one blank.
void ExpandTabs(CountedString& line) {
  const char* text = line.Text();
  uint32_t size = line.Size();
  if (size == 0 || !std::memchr(text, '\t', size)) return;
  uint64_t expanded = 0;
  for (uint32_t i = 0; i < size; ++i) expanded += text[i] == '\t' ? 8 - expanded % 8 : 1;
  CountedString out;
  if (expanded < UINT32_MAX && out.Resize(static_cast<uint32_t>(expanded) + 1)) {
    char* to = out.MutableText();
    uint64_t column = 0;
    for (uint32_t i = 0; i < size; ++i) {
      if (text[i] != '\t') {
        to[column++] = text[i];
        continue;
      }
      uint64_t blanks = 8 - column % 8;
      std::memset(to + column, ' ', blanks);
      column += blanks;
    }
    to[column] = '\0';
    line = std::move(out);
    return;
  }
  if (!line.MakeUnique() || line.RefCount() > 1) return;
  char* own = line.MutableText();
  for (uint32_t i = 0; i < size; ++i) {
    if (own[i] == '\t') own[i] = ' ';
  }
}

// Byte classes of the line scan over the stream's window.
constexpr uint8_t kScanPlain = 0;
constexpr uint8_t kScanControl = 1;
constexpr uint8_t kScanLineEnd = 2;
constexpr uint8_t kScanTab = 3;

struct ScanClasses {
  uint8_t of[256];

  ScanClasses() : of() {
    for (uint32_t c = 0; c < 32; ++c) of[c] = IsControl(static_cast<uint8_t>(c)) ? kScanControl : 0;
    of[static_cast<uint8_t>('\n')] = kScanLineEnd;
    of[static_cast<uint8_t>('\r')] = kScanLineEnd;
    of[static_cast<uint8_t>('\t')] = kScanTab;
  }
};

const ScanClasses& Classes() {
  static const ScanClasses classes;
  return classes;
}

// Empties line, keeping its block when no other handle shares it.
void ClearKeepingRoom(CountedString& line) {
  if (line.RefCount() == 1 && line.Resize(1)) {
    line.MutableText()[0] = '\0';
    return;
  }
  line.Release();
}

// Shortens line to its first n characters.
void Truncate(CountedString& line, uint32_t n) {
  if (line.Size() > n && line.Resize(n + 1)) line.MutableText()[n] = '\0';
}

// The counts of one line scanned in the window.
struct ViewScan {
  uint32_t controls = 0;
  int64_t cut = -1;  // a binary line keeps its first `cut` bytes
  bool tabs = true;  // the line may hold a tab
};

// Index of the first byte below 0x20 in p[i, n), at most n; eight bytes
// at a time (sixteen with SSE2), since nearly every byte of a collection
// is printable.
__attribute__((always_inline)) inline uint32_t SkipPrintable(const uint8_t* p, uint32_t i,
                                                             uint32_t n) {
#ifdef __SSE2__
  const __m128i blank = _mm_set1_epi8(0x20);
  for (; i + 16 <= n; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    // 0xFF where the byte is 0x20 or more (unsigned)
    uint32_t printable =
        static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, blank), v)));
    if (printable != 0xFFFFu) return i + static_cast<uint32_t>(__builtin_ctz(~printable));
  }
#endif
  constexpr uint64_t kOnes = 0x0101010101010101u;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    if (((word - 0x20 * kOnes) & ~word & 0x80 * kOnes) != 0) break;  // a byte < 0x20
  }
  while (i < n && p[i] >= 0x20) ++i;
  return i;
}

// Appends the n bytes at p (the line's bytes from offset `scanned` on). A
// binary line keeps only the whole 256-byte loads before its twelfth control
// character, as the loads through Read do.
void AppendScanned(CountedString& line, const uint8_t* p, uint32_t n, int64_t scanned,
                   const ViewScan& scan, bool& appendFailed) {
  const char* text = reinterpret_cast<const char*>(p);
  if (scan.cut >= 0) {
    if (scan.cut > scanned) n = static_cast<uint32_t>(scan.cut - scanned);
    if (scan.cut <= scanned) {
      Truncate(line, static_cast<uint32_t>(scan.cut));
      return;
    }
  }
  if (n > 0 && !appendFailed && !line.AppendBytes(static_cast<int32_t>(n), text)) {
    appendFailed = true;
  }
}

// Consumes the n bytes before the line end at p[n] (CR, LF or CR LF) and
// the line end; p[0, available) is the view at the position.
void AdvancePastLineEnd(KStream& stream, const uint8_t* p, uint32_t n, uint32_t available) {
  if (p[n] != '\r' || n + 1 < available) {
    stream.Advance(n + (p[n] == '\r' && p[n + 1] == '\n' ? 2 : 1));
    return;
  }
  // A CR at the end of the view: the byte after it is looked at anew.
  stream.Advance(n);
  uint32_t want = 2;
  const uint8_t* q = stream.Peek(want);
  stream.Advance(q && want >= 2 && q[1] == '\n' ? 2 : 1);
}

// Reads the line straight from the stream's window: no copy into loads and
// no seek back. False when the stream offers no view (nothing consumed).
bool ReadLineFromView(KStream& stream, CountedString& line, uint32_t& mask, ViewScan& scan) {
  uint32_t want = kLoadSize;
  const uint8_t* p = stream.Peek(want);
  if (!p || want == 0) return false;
  const ScanClasses& classes = Classes();
  scan.tabs = false;
  int64_t scanned = 0;
  bool appendFailed = false;
  for (;;) {
    uint32_t i = 0;
    for (; i < want; ++i) {
      i = SkipPrintable(p, i, want);
      if (i == want) break;
      uint8_t kind = classes.of[p[i]];
      if (kind == kScanLineEnd) break;
      if (kind == kScanTab) scan.tabs = true;
      if (kind == kScanControl) {
        mask |= 1u << p[i];
        if (++scan.controls == kBinaryControls) scan.cut = (scanned + i) / kLoadSize * kLoadSize;
      }
    }
    AppendScanned(line, p, i, scanned, scan, appendFailed);
    if (i < want) {
      AdvancePastLineEnd(stream, p, i, want);
      return true;
    }
    stream.Advance(want);
    scanned += want;
    want = kLoadSize;
    p = stream.Peek(want);
    if (!p || want == 0) return true;  // the data ended inside the line
  }
}

// Reads the line through 256-byte loads with Read and a seek to its end,
// for streams that offer no window.
void ReadLineByLoads(KStream& stream, CountedString& line, uint32_t& mask, ViewScan& scan) {
  LineLoad load;
  int64_t lineStart = stream.GetPosition();
  while (LoadMore(stream, load)) {
    if (ScanLoad(load, line, mask)) break;
  }
  stream.Seek(lineStart + load.consumed + load.endLength, kSeekStart);
  scan.controls = load.controls;
  if (load.binary) scan.cut = 0;
}

}  // namespace

uint8_t ReadLine(KStream& stream, CountedString& line, uint32_t& mask) {
  mask = 0;
  ClearKeepingRoom(line);
  ViewScan scan;
  if (!ReadLineFromView(stream, line, mask, scan)) ReadLineByLoads(stream, line, mask, scan);
  if (scan.cut >= 0) return kLineBinary;
  if (scan.tabs) ExpandTabs(line);
  return scan.controls > 0 ? kLineControl : kLineClean;
}

bool IsLevelLine(const char* text, uint32_t length) {
  if (!text || length == 0) return false;
  const LineChars& chars = Chars();
  const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
  uint32_t k = 0;
  while (k < length && chars.floor[p[k]]) ++k;
  if (k == length || (p[k] != '#' && p[k] != '*')) return false;
  // Floor characters are level characters too, so the trailing ones pass.
  bool all = true;
  for (uint32_t i = k + 1; i < length; ++i) all &= chars.level[p[i]];
  return all;
}

namespace {

// State of one ReadCollection pass over a file.
struct ReadPass {
  c_SokobanCollection& collection;
  const char* path;
  int32_t lineNumber = 0;
  int32_t blockStart = 0;  // 0: no block open
  // The rows of the open block as cell codes, one after the other in
  // codes[0, codesUsed). Reused from block to block, so rows cost no
  // allocation.
  std::vector<uint8_t> codes;
  size_t codesUsed = 0;
  std::vector<CodedRow> rows;
  int32_t levelCount = 0;
  c_SokobanLevel* lastLevel = nullptr;
  CountedString line;
  uint32_t mask = 0;
  bool firstReport = true;

  ReadPass(c_SokobanCollection& c, const char* p) : collection(c), path(p) {}
};

void ReportControls(ReadPass& pass, uint8_t result) {
  if (result == kLineBinary) pass.collection.binary = true;
  if (pass.firstReport) {
    std::printf("\n");  // ends the caller's "Reading" line
    pass.firstReport = false;
  }
  std::printf("%s", kReportStart);
  for (uint32_t c = 0; c < 32; ++c) {
    if (pass.mask & (1u << c)) std::printf(kReportCode, c);
  }
  std::printf(kReportEnd, pass.path, pass.lineNumber);
}

// Builds the level of the open block and appends it to the collection; the
// block is closed in any case. Returns the level (owned by the collection)
// or null when the block gives none.
c_SokobanLevel* CloseBlock(ReadPass& pass, int32_t lastLine) {
  int32_t firstLine = pass.blockStart;
  pass.blockStart = 0;
  c_SokobanLevel* level = BuildLevelFromCodedRows(pass.rows.data(), pass.rows.size(),
                                                  pass.codes.data(), ++pass.levelCount);
  pass.codesUsed = 0;
  pass.rows.clear();
  if (!level || !pass.collection.levels.Append(level)) {
    delete level;
    --pass.levelCount;
    return nullptr;
  }
  level->firstLine = firstLine;
  level->lastLine = lastLine;
  level->mouse = pass.collection.mouse;
  level->author.Share(pass.collection.author);
  pass.lastLevel = level;
  return level;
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
void TrimSpan(const char* text, uint32_t& begin, uint32_t& end) {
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
Key ParseKeyword(const char* text, uint32_t size, uint32_t& valueBegin, uint32_t& valueEnd) {
  const void* colon = size > 0 ? std::memchr(text, ':', size) : nullptr;
  if (!colon) return Key::kNone;
  uint32_t at = static_cast<uint32_t>(static_cast<const char*>(colon) - text);
  uint32_t keyBegin = 0;
  uint32_t keyEnd = at;
  TrimSpan(text, keyBegin, keyEnd);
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
void ApplyKeyword(ReadPass& pass, const char* text, uint32_t size) {
  uint32_t begin = 0;
  uint32_t end = 0;
  Key key = ParseKeyword(text, size, begin, end);
  if (key == Key::kNone) return;
  const char* value = text + begin;
  uint32_t n = end - begin;
  c_SokobanLevel* level = pass.lastLevel;
  c_SokobanCollection& all = pass.collection;
  if (key == Key::kMouse) {
    bool& mouse = level ? level->mouse : all.mouse;
    if (KeyEquals(value, n, "OFF")) mouse = false;
    if (KeyEquals(value, n, "ON")) mouse = true;
  } else {
    CountedString& field = key == Key::kAuthor ? (level ? level->author : all.author)
                                               : (level ? level->title : all.title);
    field = ValueText(value, n);
  }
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
  if (pass.blockStart == 0) pass.blockStart = pass.lineNumber;
  return true;
}

// The handling of a line after its control report: a level line joins the
// open block; any other line closes it and may be a keyword line. Only the
// rows' codes and keyword values are copied.
void HandleCleanLine(ReadPass& pass, const char* text, uint32_t size, uint32_t readable) {
  if (AddLevelRow(pass, text, size, readable)) return;
  if (pass.blockStart != 0) CloseBlock(pass, pass.lineNumber - 1);
  ApplyKeyword(pass, text, size);
}

void HandleLine(ReadPass& pass, uint8_t result) {
  if (result != kLineClean) ReportControls(pass, result);
  HandleCleanLine(pass, pass.line.Text(), pass.line.Size(), pass.line.Size());
}

// Bytes a view is asked for: lines up to this length never straddle the
// end of a file stream's window.
constexpr uint32_t kViewWant = 4096;

// Reads and handles the lines that lie wholly in the stream's view, are
// clean and start before size. Returns how many; at the first line that
// needs ReadLine it stops, with that line not consumed.
uint32_t HandleViewLines(KStream& stream, ReadPass& pass, int64_t size) {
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
  if (offset > 0) stream.Advance(offset);
  return lines;
}

}  // namespace

void ReadCollectionFrom(c_SokobanCollection& collection, KStream& stream, const char* path) {
  collection.path.Assign(path);
  ReadPass pass(collection, path);
  // A read that does not move the position (a failing read) ends the file;
  // so does a line number that would not fit.
  int64_t position = stream.GetPosition();
  for (;;) {
    int64_t size = stream.GetSize();
    if (position >= size || pass.lineNumber == INT32_MAX) break;
    if (HandleViewLines(stream, pass, size) > 0) {
      int64_t after = stream.GetPosition();
      if (after <= position) break;
      position = after;
      continue;
    }
    uint8_t result = ReadLine(stream, pass.line, pass.mask);
    int64_t after = stream.GetPosition();
    if (after <= position) break;
    position = after;
    ++pass.lineNumber;
    HandleLine(pass, result);
  }
  bool endLevel = false;
  if (pass.blockStart != 0) {
    c_SokobanLevel* level = CloseBlock(pass, pass.lineNumber);
    endLevel = level && level->manPos > 0;
  }
  // A file that ends inside a level with a man is not skipped as binary.
  if (endLevel) collection.binary = false;
}

// Window of a collection file's stream: whole reads of the file system's
// size, so nearly every line is scanned in place.
constexpr uint32_t kCollectionWindow = 64 * 1024;

void ReadCollection(c_SokobanCollection& collection, const char* path) {
  KFileStream stream;
  if (!stream.Open(path, kModeReadShared)) return;
  stream.SetWindowSize(kCollectionWindow);
  ReadCollectionFrom(collection, stream, path);
  stream.Close();
}
