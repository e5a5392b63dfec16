#include "collection/line_reader.h"

#include <climits>
#include <cstring>

namespace {

constexpr uint32_t kLoadSize = 256;
constexpr uint32_t kBinaryControls = 12;
// Control characters 0x00-0x06, 0x0B, 0x0E-0x1F; BEL, BS, TAB, LF, FF and
// CR are not among them.
constexpr uint32_t kControlSet = 0x0000007Fu | (1u << 0x0B) | 0xFFFFC000u;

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
bool LoadMore(Stream& stream, LineLoad& load) {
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
void AdvancePastLineEnd(Stream& stream, const uint8_t* p, uint32_t n, uint32_t available) {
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
bool ReadLineFromView(Stream& stream, CountedString& line, uint32_t& mask, ViewScan& scan) {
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
void ReadLineByLoads(Stream& stream, CountedString& line, uint32_t& mask, ViewScan& scan) {
  LineLoad load;
  int64_t lineStart = stream.GetPosition();
  while (LoadMore(stream, load)) {
    if (ScanLoad(load, line, mask)) break;
  }
  stream.Seek(lineStart + load.consumed + load.endLength, SeekFrom::kStart);
  scan.controls = load.controls;
  if (load.binary) scan.cut = 0;
}

}  // namespace

uint8_t ReadLine(Stream& stream, CountedString& line, uint32_t& mask) {
  mask = 0;
  ClearKeepingRoom(line);
  ViewScan scan;
  if (!ReadLineFromView(stream, line, mask, scan)) ReadLineByLoads(stream, line, mask, scan);
  if (scan.cut >= 0) return kLineBinary;
  if (scan.tabs) ExpandTabs(line);
  return scan.controls > 0 ? kLineControl : kLineClean;
}
