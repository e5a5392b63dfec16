#include "collection/rle_line.h"

#include <cstring>

namespace {

// Most bytes a decoding may hold: kRleMaxCells cells and as many row bars.
// The cells alone are held to kRleMaxCells once the bars are gone.
constexpr uint32_t kRleMaxBytes = 2 * kRleMaxCells;

bool IsDigit(uint8_t c) {
  return c >= '0' && c <= '9';
}

bool IsSymbol(uint8_t c) {
  switch (c) {
    case '#':
    case '@':
    case '+':
    case '$':
    case '*':
    case '.':
    case '-':
    case '_':
      return true;
    default:
      return false;
  }
}

// Expands text[pos, end) into out up to the ')' that closes a group at
// depth > 0 (pos is left on it) or up to end at depth 0. False on a
// malformed line or one that exceeds the bounds.
class Expander {
 public:
  Expander(const uint8_t* text, uint32_t end, std::string& out) : p_(text), end_(end), out_(out) {}

  bool Run() { return Items(0) && pos_ == end_; }
  bool sawCountOrBar() const { return sawCountOrBar_; }

 private:
  // A count of 1 or more, or 1 when none is written; 0 when it is 0 or
  // would exceed the bounds.
  uint32_t Count() {
    if (!IsDigit(p_[pos_])) return 1;
    sawCountOrBar_ = true;
    uint64_t n = 0;
    while (pos_ < end_ && IsDigit(p_[pos_])) {
      n = n * 10 + (p_[pos_++] - '0');
      if (n > kRleMaxCells) return 0;
    }
    return static_cast<uint32_t>(n);
  }

  // Appends n - 1 more copies of out_[from, end of out_).
  bool Repeat(size_t from, uint32_t n) {
    size_t piece = out_.size() - from;
    if (piece != 0 && (n - 1) > (kRleMaxBytes - out_.size()) / piece) return false;
    if (piece == 1) {
      out_.append(n - 1, out_[from]);  // a counted '|' or one-cell group
    } else {
      for (uint32_t i = 1; i < n; ++i) out_.append(out_, from, piece);
    }
    return true;
  }

  bool Items(uint32_t depth) {
    while (pos_ < end_) {
      uint8_t c = p_[pos_];
      if (c == ')') return depth > 0;
      uint32_t n = Count();
      if (n == 0 || pos_ == end_) return false;
      c = p_[pos_++];
      size_t from = out_.size();
      if (c == '(') {
        if (depth + 1 > kRleMaxDepth || !Items(depth + 1) || pos_ == end_) return false;
        ++pos_;  // the ')'
      } else if (c == '|') {
        sawCountOrBar_ = true;
        out_.push_back('|');
      } else if (IsSymbol(c)) {
        if (n > kRleMaxBytes - out_.size()) return false;
        char cell = c == '-' || c == '_' ? ' ' : static_cast<char>(c);
        if (n == 1) {
          out_.push_back(cell);
        } else {
          out_.append(n, cell);
        }
        continue;
      } else {
        return false;
      }
      if (out_.size() > kRleMaxBytes || !Repeat(from, n)) return false;
    }
    return depth == 0;
  }

  const uint8_t* p_;
  uint32_t end_;
  uint32_t pos_ = 0;
  std::string& out_;
  bool sawCountOrBar_ = false;
};

// Kind of a decoded row: floor only, a level row ('#' or '*' first after
// the floor), or neither.
enum class RowKind { kFloor, kLevel, kOther };

RowKind KindOf(const std::string& cells, uint32_t begin, uint32_t end) {
  while (begin < end && cells[begin] == ' ') ++begin;
  if (begin == end) return RowKind::kFloor;
  return cells[begin] == '#' || cells[begin] == '*' ? RowKind::kLevel : RowKind::kOther;
}

// Splits rows.cells at its '|' into rows, in place (the bars go); false
// when a row is neither floor only nor a level row.
bool SplitRows(RleRows& rows) {
  std::string& cells = rows.cells;
  rows.ends.clear();
  rows.anyLevel = false;
  size_t size = cells.size();
  size_t to = 0;
  size_t from = 0;
  while (from < size) {
    uint32_t begin = static_cast<uint32_t>(to);
    const void* bar = std::memchr(cells.data() + from, '|', size - from);
    const size_t stop =
        bar ? static_cast<size_t>(static_cast<const char*>(bar) - cells.data()) : size;
    if (to != from) std::memmove(&cells[to], &cells[from], stop - from);
    to += stop - from;
    from = stop;
    uint32_t end = static_cast<uint32_t>(to);
    RowKind kind = KindOf(cells, begin, end);
    if (kind == RowKind::kOther) return false;
    rows.anyLevel |= kind == RowKind::kLevel;
    rows.ends.push_back(end);
    if (from == size) break;
    ++from;  // the bar
  }
  cells.resize(to);
  return true;
}

bool IsBlank(uint8_t c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

bool DecodeRleLine(const char* text, uint32_t size, RleRows& rows) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
  // Leading blanks are floor, as in a plain row; trailing ones are dropped.
  uint32_t begin = 0;
  uint32_t end = size;
  while (begin < end && p[begin] == ' ') ++begin;
  while (end > begin && IsBlank(p[end - 1])) --end;
  if (begin == end || begin > kRleMaxCells) return false;
  // Most text lines fail here, before anything is allocated.
  bool countOrBar = false;
  for (uint32_t i = begin; i < end; ++i) {
    uint8_t c = p[i];
    if (!MayStartRle(c) && c != ')') return false;
    countOrBar |= IsDigit(c) || c == '|';
  }
  if (!countOrBar) return false;
  rows.cells.assign(begin, ' ');
  Expander expander(p + begin, end - begin, rows.cells);
  if (!expander.Run() || !expander.sawCountOrBar()) return false;
  return SplitRows(rows) && rows.cells.size() <= kRleMaxCells;
}
