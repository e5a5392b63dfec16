#include "analysis/orientation_encoder.h"

#include <algorithm>
#include <cstring>

void OrientationEncoder::AdvanceTo(int32_t bytes) {
  if (writer_.Written() >= bytes) return;
  reverseRuns_ ? Advance<true, true>(bytes) : Advance<true, false>(bytes);
}

void OrientationEncoder::Complete() {
  reverseRuns_ ? Advance<false, true>(0) : Advance<false, false>(0);
}

template <bool kBounded, bool kReverseRuns>
void OrientationEncoder::Advance(int32_t bytes) {
  // The state lives in locals while runs are written: stores of output
  // bytes could alias the members.
  const LineRuns& t = *t_;
  const uint8_t* runClass = t.runClass.data();
  const uint64_t* runCode = t.runCode.data();
  constexpr int32_t step = kReverseRuns ? -1 : 1;
  const uint8_t* limit = out_ + bytes;
  BitWriter writer = writer_;
  int32_t k = begun_;
  int32_t i = run_;
  int32_t last = last_;
  int32_t pendingClass = pendingClass_;
  int32_t pendingLength = pendingLength_;
  for (;;) {
    for (; i != last; i += step) {
      if (kBounded && writer.End() >= limit) goto save;
      const uint64_t bits = runCode[i];
      if ((bits & kLongRun) == 0) {
        writer.Put(bits >> 8, static_cast<int32_t>(bits & 0xFF));
      } else {
        PutLongRun(writer, runClass[i], t.Length(i));
      }
    }
    if ((kBounded && writer.End() >= limit) || k > lineCount_) break;
    if (k == lineCount_) {
      if (pendingLength > 0) PutRun(writer, pendingClass, pendingLength);
      writer.Finish();
      ++k;
      break;
    }
    const GridLine& line = t.lines[reverseLines_ ? lineCount_ - 1 - k : k];
    ++k;
    const int32_t first = kReverseRuns ? line.end - 1 : line.begin;
    const int32_t firstLength = t.Length(first);
    if (runClass[first] == pendingClass) {
      pendingLength += firstLength;
    } else {
      if (pendingLength > 0) PutRun(writer, pendingClass, pendingLength);
      pendingClass = runClass[first];
      pendingLength = firstLength;
    }
    if (line.end - line.begin > 1) {
      // The first run (merged with the lines before) is complete, the inner
      // runs follow; the last one may merge with the next line.
      PutRun(writer, pendingClass, pendingLength);
      last = kReverseRuns ? line.begin : line.end - 1;
      i = first + step;
      pendingClass = runClass[last];
      pendingLength = t.Length(last);
    }
  }
save:
  writer.Store();
  writer_ = writer;
  begun_ = k;
  run_ = i;
  last_ = last;
  pendingClass_ = pendingClass;
  pendingLength_ = pendingLength;
}

namespace {

// Whether the orientations of x and y read the same classes in the same order,
// found line by line from their runs when they have as many lines (one
// table, or a square grid: lines of one length); false when they do not, and
// the caller then compares encodings.
bool SameCells(const OrientationEncoder& x, const OrientationEncoder& y) {
  const LineRuns& ta = x.Table();
  const LineRuns& tb = y.Table();
  const uint32_t a = x.Code();
  const uint32_t b = y.Code();
  const int32_t lineCount = static_cast<int32_t>(ta.lines.size());
  if (lineCount == 0 || static_cast<int32_t>(tb.lines.size()) != lineCount) return false;
  const bool sameDirection = ((a ^ b) & 2) == 0;
  for (int32_t k = 0; k < lineCount; ++k) {
    const GridLine& la = ta.lines[a & 1 ? lineCount - 1 - k : k];
    const GridLine& lb = tb.lines[b & 1 ? lineCount - 1 - k : k];
    const int32_t runs = la.end - la.begin;
    if (lb.end - lb.begin != runs) return false;
    if (sameDirection) {
      // Runs read the same way: equal classes and equal starts.
      if (std::memcmp(&ta.runClass[la.begin], &tb.runClass[lb.begin], runs) != 0 ||
          std::memcmp(&ta.runStart[la.begin], &tb.runStart[lb.begin], 4 * runs) != 0)
        return false;
      continue;
    }
    for (int32_t i = 0; i < runs; ++i) {
      const int32_t ra = la.begin + i;
      const int32_t rb = lb.end - 1 - i;
      if (ta.runClass[ra] != tb.runClass[rb] || ta.Length(ra) != tb.Length(rb)) return false;
    }
  }
  return true;
}

}  // namespace

int32_t CompareLazily(OrientationEncoder& challenger, OrientationEncoder& best, int32_t length) {
  int32_t checked = 0;  // bytes known equal
  bool shapesTried = false;
  while (checked < length) {
    // Ties (symmetric grids) are common: once the first bytes agree, equal
    // cells settle it without encoding both to the end.
    if (checked > 0 && !shapesTried) {
      if (SameCells(challenger, best)) return 0;
      shapesTried = true;
    }
    challenger.AdvanceTo(std::min(2 * checked + 1, length));
    best.AdvanceTo(challenger.Written());
    const int32_t ready = std::min(challenger.Written(), best.Written());
    if (ready <= checked) break;  // both complete
    const int32_t d = std::memcmp(challenger.Bytes() + checked, best.Bytes() + checked,
                                  static_cast<size_t>(ready - checked));
    if (d != 0) return d > 0 ? 1 : -1;
    checked = ready;
  }
  return 0;
}
