/*
 * Expands written move strings, turns them with a level's orientation, plays them and searches for
 * walks. ExpandMoves writes the steps out in full with a stack of open groups, TurnMoves maps
 * letters between the drawing and the turned grid, and ReplayMoves plays such steps on a copy of
 * the cells up to the first that fails. WalkOnCells searches breadth first for a walk without
 * pushes. Cells are indexed row by row, so a step adds or subtracts 1 or the width.
 */
#include "analysis/replay.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <utility>

#include "collection/cells.h"

namespace {

struct Group {
  size_t start;    // where the group's steps begin in the output
  uint32_t count;  // how often it is written
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool Fail(ReplayResult& fault, ReplayStop stop, const std::string& out, char letter = 0) {
  fault = ReplayResult{};
  fault.stop = stop;
  fault.failsAt = static_cast<uint32_t>(std::min<size_t>(out.size() + 1, kMaxSolutionSteps + 1));
  fault.letter = letter;
  return false;
}

// Writes the `count - 1` further copies of out[start, end); false when that
// would pass kMaxSolutionSteps.
bool Repeat(std::string& out, size_t start, uint32_t count) {
  const size_t length = out.size() - start;
  if (count <= 1 || length == 0) return true;
  // The product is taken in 64 bits: length is at most 10000000 and count below 2^32, so it cannot
  // wrap. The test comes before any copying, so out is unchanged on failure.
  if (uint64_t{length} * count + start > kMaxSolutionSteps) return false;
  out.reserve(start + length * count);
  for (uint32_t k = 1; k < count; ++k) out.append(out, start, length);
  return true;
}

// Direction of a move letter as a row and column step.
void StepOf(char c, int32_t& dr, int32_t& dc) {
  dr = dc = 0;
  switch (c | 0x20) {
    case 'l':
      dc = -1;
      break;
    case 'r':
      dc = 1;
      break;
    case 'u':
      dr = -1;
      break;
    case 'd':
      dr = 1;
      break;
    default:
      break;
  }
}

char LetterOf(int32_t dr, int32_t dc, bool push) {
  char c = dr < 0 ? 'u' : dr > 0 ? 'd' : dc < 0 ? 'l' : 'r';
  return push ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

const char* ReplayStopText(ReplayStop stop) {
  switch (stop) {
    case ReplayStop::kNone:
      return "";
    case ReplayStop::kBadLetter:
      return "not a move";
    case ReplayStop::kBadCount:
      return "count without a move";
    case ReplayStop::kOpenGroup:
      return "unbalanced parenthesis";
    case ReplayStop::kCountTooLarge:
      return "count too large";
    case ReplayStop::kTooLong:
      return "more than 10000000 steps";
    case ReplayStop::kEmpty:
      return "no moves";
    case ReplayStop::kNoMan:
      return "level has no man";
    case ReplayStop::kIntoWall:
      return "move into a wall";
    case ReplayStop::kBoxBlocked:
      return "push against a wall or box";
    case ReplayStop::kWalkOntoBox:
      return "walk onto a box";
    case ReplayStop::kPushNoBox:
      return "push without a box";
    case ReplayStop::kUnsolved:
      return "boxes left off goals";
    case ReplayStop::kOtherNotation:
      return "squares and runs of steps, not LURD moves";
  }
  return "";
}

bool ExpandMoves(const char* text, size_t size, std::string& out, ReplayResult& fault) {
  out.clear();
  std::vector<Group> groups;
  uint64_t count = 0;
  bool counting = false;
  for (size_t i = 0; i < size; ++i) {
    const char c = text[i];
    // A blank leaves a pending count alone, so "2 (lU)" repeats the group just as "2(lU)" does.
    if (IsBlank(c)) continue;
    if (c >= '0' && c <= '9') {
      count = count * 10 + static_cast<uint64_t>(c - '0');
      counting = true;
      // Checking after each digit keeps count below 2^32 before the next multiplication, so a long
      // row of digits cannot wrap the 64-bit value.
      if (count > UINT32_MAX) return Fail(fault, ReplayStop::kCountTooLarge, out);
      continue;
    }
    if (counting && count == 0) return Fail(fault, ReplayStop::kBadCount, out);
    const uint32_t n = counting ? static_cast<uint32_t>(count) : 1;
    if (IsMoveLetter(c)) {
      if (out.size() + uint64_t{n} > kMaxSolutionSteps)
        return Fail(fault, ReplayStop::kTooLong, out);
      if (n == 1) {
        out.push_back(c);
      } else {
        out.append(n, c);
      }
    } else if (c == '(') {
      // The group remembers where its steps begin; its first copy is written as it is read, and
      // Repeat adds the others at the ')'. In "2(r3(u))" the inner group closes first and gives
      // "ruuu", which the outer one then doubles.
      groups.push_back(Group{out.size(), n});
    } else if (c == ')') {
      if (counting) return Fail(fault, ReplayStop::kBadCount, out);
      if (groups.empty()) return Fail(fault, ReplayStop::kOpenGroup, out);
      const Group g = groups.back();
      groups.pop_back();
      if (!Repeat(out, g.start, g.count)) return Fail(fault, ReplayStop::kTooLong, out);
    } else {
      return Fail(fault, ReplayStop::kBadLetter, out, c);
    }
    count = 0;
    counting = false;
  }
  if (counting) return Fail(fault, ReplayStop::kBadCount, out);
  if (!groups.empty()) return Fail(fault, ReplayStop::kOpenGroup, out);
  if (out.empty()) return Fail(fault, ReplayStop::kEmpty, out);
  return true;
}

char TurnMove(char c, uint32_t code, bool toForm) {
  int32_t dr = 0;
  int32_t dc = 0;
  StepOf(c, dr, dc);
  if (dr == 0 && dc == 0) return c;
  // The way back undoes the turn in reverse order, so the transpose comes first towards the form
  // and last from it. With code 6, 'u' is (-1, 0), swapped to (0, -1), then negated to (0, 1),
  // which is 'r'. Back again, 'r' becomes (0, -1) and then (-1, 0).
  if (toForm && (code & 4)) std::swap(dr, dc);
  if (code & 2) dc = -dc;
  if (code & 1) dr = -dr;
  if (!toForm && (code & 4)) std::swap(dr, dc);
  return LetterOf(dr, dc, c >= 'A' && c <= 'Z');
}

void TurnMoves(std::string& moves, uint32_t code, bool toForm) {
  char table[256];
  for (int i = 0; i < 256; ++i) table[i] = TurnMove(static_cast<char>(i), code, toForm);
  // The index is cast to unsigned because a plain char may be negative.
  for (char& c : moves) c = table[static_cast<uint8_t>(c)];
}

ReplayResult ReplayMoves(const Level& level, const std::string& steps, std::vector<uint8_t>& work) {
  ReplayResult r;
  const int64_t cellCount = int64_t{level.width} * level.height;
  const int32_t start = level.manPos;
  // Index 0 counts as no man too, and the checks run before the cells are copied, since there may
  // be none.
  if (!level.cells || level.manPos <= 0 || start >= cellCount) {
    r.stop = ReplayStop::kNoMan;
    r.failsAt = 1;
    return r;
  }
  if (steps.empty()) {
    r.stop = ReplayStop::kEmpty;
    r.failsAt = 1;
    return r;
  }
  work.assign(level.cells.get(), level.cells.get() + cellCount);
  uint8_t* cells = work.data();
  const int32_t w = level.width;
  int32_t man = start;
  for (const char c : steps) {
    int32_t d = 0;
    switch (c | 0x20) {
      case 'l':
        d = -1;
        break;
      case 'r':
        d = 1;
        break;
      case 'u':
        d = -w;
        break;
      case 'd':
        d = w;
        break;
      default:
        break;
    }
    const bool push = c >= 'A' && c <= 'Z';
    ReplayStop stop = ReplayStop::kNone;
    const int32_t next = man + d;
    // The order matters: cells[next + d] is read only when next holds a box and is no wall, and a
    // wall is reported as such whatever the case of the letter.
    if (d == 0) {
      stop = ReplayStop::kBadLetter;
      r.letter = c;
    } else if (IsWallLike(cells[next])) {
      stop = ReplayStop::kIntoWall;
    } else if (!push && HasBox(cells[next])) {
      stop = ReplayStop::kWalkOntoBox;
    } else if (push && !HasBox(cells[next])) {
      stop = ReplayStop::kPushNoBox;
    } else if (push && IsBlocking(cells[next + d])) {
      stop = ReplayStop::kBoxBlocked;
    }
    if (stop != ReplayStop::kNone) {
      r.stop = stop;
      r.failsAt = r.moves + 1;
      return r;
    }
    if (push) {
      // Only the box bit moves, so a goal bit stays as it was in both cells.
      cells[next] = static_cast<uint8_t>(cells[next] & ~kCellBox);
      cells[next + d] = static_cast<uint8_t>(cells[next + d] | kCellBox);
      ++r.pushes;
    }
    man = next;
    ++r.moves;
  }
  for (int64_t i = 0; i < cellCount; ++i) {
    const uint8_t code = cells[i];
    if (!IsWallLike(code) && HasBox(code) && !HasGoal(code)) {
      r.stop = ReplayStop::kUnsolved;
      r.failsAt = r.moves;
      return r;
    }
  }
  r.solves = true;
  return r;
}

bool ShortestWalk(const Level& level, int32_t from, int32_t to, std::string& out,
                  std::vector<int32_t>& queue) {
  out.clear();
  if (!level.cells) return false;
  return WalkOnCells(level.cells.get(), level.width, int64_t{level.width} * level.height, from, to,
                     out, queue);
}

bool WalkOnCells(const uint8_t* cells, int32_t width, int64_t cellCount, int32_t from, int32_t to,
                 std::string& out, std::vector<int32_t>& queue) {
  if (from < 0 || to < 0 || from >= cellCount || to >= cellCount) return false;
  if (IsBlocking(cells[from]) || IsBlocking(cells[to])) return false;
  if (from == to) return true;
  // queue holds the cells in the order reached, each cell's predecessor, the
  // walk that reached each cell last, and that walk's number: kept from walk
  // to walk on grids of one size, so a walk clears nothing.
  const size_t n = static_cast<size_t>(cellCount);
  // A new size or a used-up walk number resets the whole buffer. Walk numbers then start at 1, so
  // the zeros in reached match no walk.
  if (queue.size() != 3 * n + 1 || queue[3 * n] == INT32_MAX) queue.assign(3 * n + 1, 0);
  int32_t* order = queue.data();
  int32_t* previous = order + n;
  int32_t* reached = previous + n;
  const int32_t walk = ++queue[3 * n];
  const int32_t w = width;
  const int32_t steps[4] = {-1, 1, -w, w};
  size_t head = 0;
  size_t tail = 0;
  order[tail++] = from;
  reached[from] = walk;
  // Cells are taken in the order reached, so a cell is first reached by a shortest walk, and the
  // search can stop once the target is marked. Marking a cell when it is queued keeps it from
  // entering order twice, which bounds tail by the cell count.
  while (head < tail && reached[to] != walk) {
    const int32_t c = order[head++];
    for (const int32_t d : steps) {
      const int32_t next = c + d;  // an open cell is never on the border
      if (reached[next] == walk || IsBlocking(cells[next])) continue;
      reached[next] = walk;
      previous[next] = c;
      order[tail++] = next;
    }
  }
  if (reached[to] != walk) return false;
  const size_t start = out.size();
  // The predecessors lead from the target back to the start, so the letters come out last step
  // first. Only the part added here is reversed, which leaves text already in out as it was.
  for (int32_t c = to; c != from; c = previous[c]) {
    const int32_t d = c - previous[c];
    out += d == -1 ? 'l' : d == 1 ? 'r' : d == -w ? 'u' : 'd';
  }
  std::reverse(out.begin() + static_cast<std::ptrdiff_t>(start), out.end());
  return true;
}
