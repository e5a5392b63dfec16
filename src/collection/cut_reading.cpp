#include "collection/cut_reading.h"

#include <algorithm>
#include <cstddef>

namespace {

// Bytes looked at per read, and how far past its share a cut is looked for.
constexpr uint32_t kWindow = 64 * 1024;
constexpr int64_t kSearch = int64_t{1} << 20;

// The first position from `from` (at least 1) on that ends an empty line,
// when a line begins there before end; -1 when there is none within kSearch
// bytes. A line begins after LF, and after a CR that no LF follows.
int64_t AfterEmptyLine(Stream& stream, int64_t from, int64_t end) {
  std::vector<uint8_t> bytes(kWindow);
  // Window [at, at + n): byte i is judged with the ones before and after
  // it, so windows overlap by two bytes.
  for (int64_t at = from - 1; at + 2 < end && at < from + kSearch;) {
    const uint32_t n = static_cast<uint32_t>(std::min<int64_t>(kWindow, end - at));
    if (stream.Seek(at, SeekFrom::kStart) != at || stream.Read(bytes.data(), n) != n) return -1;
    for (uint32_t i = 1; i + 1 < n; ++i) {
      const uint8_t c = bytes[i];
      if (c != '\n' && c != '\r') continue;
      const uint8_t before = bytes[i - 1];
      if (before != '\n' && !(before == '\r' && c != '\n')) continue;
      const int64_t after = at + i + (c == '\r' && bytes[i + 1] == '\n' ? 2 : 1);
      if (after < end) return after;
    }
    at += n - 2;
  }
  return -1;
}

// Gives the levels of piece i (its first at number first + 1) the numbers,
// lines, title, author and mouse one reading gives them.
bool Rebase(Collection& all, Collection& piece, const FilePiece& plan, const FilePiece& before,
            int32_t first, int32_t lineOffset) {
  const char* ownAuthor = piece.author.Text();
  size_t set = 0;  // plan.mouseSet, ascending
  // The levels were written on other cores and are mostly out of cache:
  // the ones a few steps ahead are fetched while this one is changed.
  constexpr uint32_t kAhead = 16;
  const uint32_t count = piece.LevelCount();
  for (uint32_t i = 0; i < count; ++i) {
    if (i + kAhead < count) {
      const char* ahead = reinterpret_cast<const char*>(piece.LevelAt(i + kAhead));
      __builtin_prefetch(ahead, 1);
      __builtin_prefetch(ahead + offsetof(Level, author), 1);
    }
    Level& level = *piece.MutableLevelAt(i);
    level.number += first;
    level.firstLine += lineOffset;
    level.lastLine += lineOffset;
    if (level.author.Text() == ownAuthor) level.author.Share(all.author);
    while (set < plan.mouseSet.size() && plan.mouseSet[set] < i) ++set;
    if (set == plan.mouseSet.size() || plan.mouseSet[set] != i) level.mouse = all.mouse;
  }
  Level* level = piece.MutableLevelAt(0);
  if (level != nullptr && level->textTitle == kTitleAtCut) {
    const std::string& title = before.cutTitle;
    level->textTitle = nullptr;
    if (!title.empty()) {
      level->textTitle = all.titles.Store(title.data(), static_cast<uint32_t>(title.size()));
      if (level->textTitle == nullptr) return false;
    }
  }
  return true;
}

// Adds the reading positions of piece's levels (the first at number
// first + 1) to the file's, for the multiples of kMarkedLevels among them.
void JoinMarks(Collection& all, const Collection& piece, const FilePiece& plan, uint32_t first) {
  constexpr uint32_t kStep = Collection::kMarkedLevels;
  const uint64_t end = uint64_t{first} + piece.LevelCount();
  for (uint64_t next = (all.levelMarks.size() + 1) * uint64_t{kStep}; next <= end; next += kStep) {
    const uint64_t local = next - first;  // the piece's mark at or after it
    const uint64_t m = (local + kStep - 1) / kStep - 1;
    all.levelMarks.push_back(m < piece.levelMarks.size() ? piece.levelMarks[m]
                             : plan.cut >= 0             ? plan.cut
                                                         : plan.fileSize);
  }
}

}  // namespace

std::vector<FilePiece> FindCuts(Stream& stream, int64_t size, uint32_t count) {
  std::vector<int64_t> begins{0};
  const int64_t share = count > 0 ? size / count : size;
  for (uint32_t k = 1; k < count; ++k) {
    const int64_t from = std::max(share * k, begins.back() + 1);
    const int64_t cut = AfterEmptyLine(stream, from, size);
    if (cut > begins.back()) begins.push_back(cut);
  }
  return PiecesBeginningAt(begins, size);
}

std::vector<FilePiece> PiecesBeginningAt(const std::vector<int64_t>& begins, int64_t size) {
  std::vector<FilePiece> pieces(begins.size());
  for (size_t i = 0; i < begins.size(); ++i) {
    pieces[i].begin = begins[i];
    pieces[i].cut = i + 1 < begins.size() ? begins[i + 1] : -1;
    pieces[i].limit = i + 2 < begins.size() ? begins[i + 2] : size;
    pieces[i].fileSize = size;
  }
  return pieces;
}

bool JoinPieces(Collection* const* collections, const FilePiece* pieces, size_t count,
                const ReadFormats& formats) {
  if (count == 0) return false;
  Collection& all = *collections[0];
  // What one reading would have done otherwise: the pieces must meet where
  // the one before stopped, and no level may be refused or pass the budget.
  int64_t lines = 0;
  uint64_t cells = 0;
  uint64_t levels = 0;
  for (size_t i = 0; i < count; ++i) {
    const FilePiece& plan = pieces[i];
    const Collection& piece = *collections[i];
    if (plan.fault || piece.binary || plan.fileSize != pieces[0].fileSize) return false;
    if (i + 1 < count && plan.stopLine - plan.cutLines != pieces[i + 1].firstLine) return false;
    if (plan.refused) return false;
    cells += plan.cells;
    lines += i + 1 < count ? plan.cutLines : plan.lines;
    levels += piece.LevelCount();
  }
  const uint64_t budget =
      formats.cellBudget != 0 ? formats.cellBudget : CellBudgetOf(pieces[0].fileSize);
  if (lines >= INT32_MAX || cells > budget || levels >= INT32_MAX) return false;
  if (!all.Reserve(static_cast<uint32_t>(levels))) return false;
  int32_t lineOffset = pieces[0].cutLines;
  for (size_t i = 1; i < count; ++i) {
    Collection& piece = *collections[i];
    const FilePiece& plan = pieces[i];
    const uint32_t first = all.LevelCount();
    if (!Rebase(all, piece, plan, pieces[i - 1], static_cast<int32_t>(first), lineOffset)) {
      return false;
    }
    for (ReadDiagnostic d : piece.diagnostics) {
      if (d.line < plan.firstLine) continue;  // the piece before reported it
      d.line += lineOffset;
      all.diagnostics.push_back(d);
    }
    JoinMarks(all, piece, plan, first);
    all.titles.TakeOver(piece.titles);
    if (!all.TakeLevelsOf(piece)) return false;
    lineOffset += plan.cutLines;
  }
  return true;
}
