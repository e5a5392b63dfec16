/*
 * Turns a window of buffered bytes into whole reads and text lines. The readers share one loop:
 * Peek is asked for at least one byte and reports in its argument how many it offers, those bytes
 * are used, and Advance moves the position past them. Each such operation starts with IsOpen,
 * which also resets the error state, so an error has to be looked at before the next call.
 */
#include "foundation/stream.h"

#include <cstring>

namespace {

constexpr uint8_t kLf = 10;
constexpr uint8_t kCr = 13;

// Number of bytes of p[0 .. n) before the first CR or LF (n when none).
uint32_t BytesBeforeLineEnd(const uint8_t* p, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    if (p[i] == kLf || p[i] == kCr) return i;
  }
  return n;
}

// Appends n bytes to line; whenever the line is full its capacity first
// doubles (Reserve(2 * length + 1)), so long lines cost no quadratic copying.
void AppendDoubling(AtomicCountedString& line, const uint8_t* p, uint32_t n) {
  const char* src = reinterpret_cast<const char*>(p);
  while (n > 0) {
    if (line.Capacity() == line.Length()) {
      // A full line of 100 bytes asks for room for 201; the sum is 64-bit so that doubling a huge
      // length cannot wrap.
      uint64_t doubled = 2 * uint64_t{line.Length()} + 1;
      line.Reserve(doubled < UINT32_MAX ? static_cast<uint32_t>(doubled) : UINT32_MAX - 1);
    }
    uint32_t room = line.Capacity() - line.Length();
    // With no room, one byte is still tried, so AppendBytes decides whether memory has run out.
    uint32_t m = room == 0 ? 1 : (n < room ? n : room);  // room 0: Reserve failed
    if (m > INT32_MAX) m = INT32_MAX;
    if (!line.AppendBytes(static_cast<int32_t>(m), src)) return;  // out of memory
    src += m;
    n -= m;
  }
}

}  // namespace

Stream::~Stream() = default;

void Stream::SetError(StreamError kind, int code) {
  error_ = kind;
  systemError_ = code;
}

// Returns fewer bytes than asked for when Peek has no more to give; a count of 0 still resets the
// error.
uint32_t Stream::Read(void* dst, uint32_t count) {
  if (!IsOpen() || count == 0) return 0;
  if (!dst) {
    SetError(StreamError::kNullDestination, 0);
    return 0;
  }
  uint8_t* out = static_cast<uint8_t*>(dst);
  uint32_t total = 0;
  while (count > 0) {
    uint32_t want = count;
    const uint8_t* p = Peek(want);
    if (!p || want == 0) break;
    uint32_t m = count < want ? count : want;
    std::memcpy(out + total, p, m);
    Advance(m);
    total += m;
    count -= m;
  }
  return total;
}

int64_t Stream::GetPosition() {
  return position_;
}

uint32_t Stream::IsEof() {
  return GetPosition() >= GetSize() ? 1 : 0;
}

void Stream::SkipLineEnd() {
  uint32_t want = 1;
  const uint8_t* p = Peek(want);
  if (!p || want == 0) return;
  if (p[0] == kCr && want >= 2 && p[1] == kLf) {
    Advance(2);
  } else {
    Advance(1);
  }
}

bool Stream::GetLine(AtomicCountedString& line) {
  line.Release();
  if (!IsOpen()) return false;
  uint32_t want = 1;
  const uint8_t* p = Peek(want);
  if (!p || want == 0) return false;
  for (;;) {
    uint32_t taken = BytesBeforeLineEnd(p, want);
    AppendDoubling(line, p, taken);
    if (taken < want) {
      Advance(taken);
      SkipLineEnd();
      return true;
    }
    Advance(want);
    // Peek overwrote want with the size of the last window, so the minimum is set again.
    want = 1;
    p = Peek(want);
    if (!p || want == 0) return true;  // the data ended inside the line
  }
}

// An empty line gives true, and false means no byte could be had at all. A null line skips the
// text.
bool Stream::ReadLine(std::string* line) {
  if (line) line->clear();
  if (!IsOpen()) return false;
  uint32_t want = 1;
  const uint8_t* p = Peek(want);
  if (!p || want == 0) return false;
  for (;;) {
    uint32_t taken = BytesBeforeLineEnd(p, want);
    if (line) line->append(reinterpret_cast<const char*>(p), taken);
    if (taken < want) {
      Advance(taken);
      SkipLineEnd();
      return true;
    }
    Advance(want);
    want = 1;
    p = Peek(want);
    // A failed read can end up here too, so true alone does not prove the line whole; Error()
    // tells.
    if (!p || want == 0) return true;  // the data ended inside the line
  }
}

bool Stream::WriteLineEnd(uint32_t count) {
  static const char kEnds[] = "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";  // 8 line ends
  while (count > 0) {
    // For 20 line ends the writes are 16, 16 and 8 bytes.
    uint32_t m = count < 8 ? count : 8;
    Write(kEnds, 2 * m);
    count -= m;
  }
  return true;
}

void Stream::Advance(uint32_t n) {
  position_ += n;
}

bool Stream::IsOpen() {
  if (opened_) {
    SetError(StreamError::kNone, 0);
    return true;
  }
  SetError(StreamError::kNotOpened, 0);
  return false;
}
