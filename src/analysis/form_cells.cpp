#include "analysis/form_cells.h"

#include <cstring>

#include "analysis/encoding.h"
#include "analysis/line_runs.h"
#include "analysis/orientation_encoder.h"
#include "collection/cells.h"

namespace {

// A run of an encoding: its class and its cells.
struct Run {
  uint8_t cellClass;
  uint8_t length;
};

// The run that begins with the six bits i (its first symbol i >> 3, the
// next i & 7): a box or goal (0 to 3) is one cell; 4 a wall, or three with
// a 5 after it; 5 two walls, four with a 5 after it, five with a 4; 6 then
// x 6 + x walls; 7 then x 3 + x floor cells.
struct RunTable {
  Run of[64];
  constexpr RunTable() : of() {
    for (int i = 0; i < 64; ++i) {
      const int first = i >> 3;
      const int next = i & 7;
      Run r{static_cast<uint8_t>(first < 4 ? first : kFormWall), 1};
      if (first == 4 && next == 5) r = Run{kFormWall, 3};
      if (first == 5) r = Run{kFormWall, static_cast<uint8_t>(next == 5 ? 4 : next == 4 ? 5 : 2)};
      if (first == 6) r = Run{kFormWall, static_cast<uint8_t>(6 + next)};
      if (first == 7) r = Run{kFormFloor, static_cast<uint8_t>(3 + next)};
      of[i] = r;
    }
  }
};
constexpr RunTable kRuns;

// Bit i set when the run that begins with the six bits i takes its second
// symbol too (the runs of two symbols in RunTable): a shift and a mask tell
// it, where compares compiled to branches that the symbols mispredict.
constexpr uint64_t kTwoSymbols =
    0xFFFF000000000000ull | uint64_t{1} << 045 | uint64_t{1} << 054 | uint64_t{1} << 055;

// Reads the runs of an encoding in order. The next six bits tell a run's
// class, length and symbols; they come from a word of the bits ahead,
// refilled every ten runs or so, so that a run waits on the one before it
// only for a shift. (Reading a symbol at a time, a branch on each, was
// bound by the branches the symbols' values mispredict.)
class RunReader {
 public:
  RunReader(const uint8_t* bytes, int32_t size)
      : bytes_(bytes),
        size_(static_cast<uint64_t>(size)),
        end_(static_cast<uint64_t>(size) * 8 / 3 * 3) {}
  // The next run's class and cells; false when the symbols are over, or the
  // last run misses its second symbol (the encoding is cut).
  bool Next(uint8_t& cellClass, int32_t& length) {
    if (bit_ >= end_) return false;
    if (held_ < 6) Refill();
    uint32_t six = static_cast<uint32_t>(window_ >> 58);
    const uint64_t left = end_ - bit_;
    if (left < 6) six &= 070;  // one symbol left: no second one to read
    const uint32_t bits = 3 + 3 * static_cast<uint32_t>((kTwoSymbols >> six) & 1);
    if (bits > left) return false;
    window_ <<= bits;
    held_ -= bits;
    bit_ += bits;
    cellClass = kRuns.of[six].cellClass;
    length = kRuns.of[six].length;
    return true;
  }

 private:
  // The window from bit_ on: the bytes ahead as one word, first in the top
  // bits; past the last byte, zeros.
  void Refill() {
    const uint64_t byte = bit_ >> 3;
    uint64_t word = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (byte + 8 <= size_) {
      std::memcpy(&word, bytes_ + byte, sizeof word);
      word = __builtin_bswap64(word);
    } else
#endif
    {
      for (uint64_t k = 0; k < 8 && byte + k < size_; ++k) {
        word |= static_cast<uint64_t>(bytes_[byte + k]) << (56 - 8 * k);
      }
    }
    const uint32_t skip = static_cast<uint32_t>(bit_ & 7);
    window_ = word << skip;
    held_ = 64 - skip;
  }

  const uint8_t* bytes_;
  uint64_t size_;
  uint64_t end_;         // the bit past the last whole symbol
  uint64_t bit_ = 0;     // of the next symbol
  uint64_t window_ = 0;  // the bits from bit_ on, the first in the top bit
  uint32_t held_ = 0;    // bits of the window read from the encoding
};

}  // namespace

bool DecodeNormalForm(const uint8_t* bytes, int32_t size, int32_t width, int32_t height,
                      std::vector<uint8_t>& classes) {
  FormCheckBuffers buffers;
  return DecodeNormalForm(bytes, size, width, height, classes, buffers);
}

bool DecodeBuiltForm(const uint8_t* bytes, int32_t size, int32_t width, int32_t height,
                     std::vector<uint8_t>& classes) {
  if (width < 0 || height < 0 || size < 0 || (size > 0 && bytes == nullptr)) return false;
  const int64_t cellCount = int64_t{width} * height;
  if (cellCount > INT32_MAX / 4) return false;
  classes.resize(static_cast<size_t>(cellCount));  // every cell is written below
  uint8_t* const out = classes.data();             // not read again after each store
  RunReader r(bytes, size);
  int64_t at = 0;
  while (at < cellCount) {
    uint8_t cellClass = 0;
    int32_t length = 0;
    if (!r.Next(cellClass, length) || at + length > cellCount) return false;
    if (at + 16 <= cellCount) {
      // A run (at most 13 cells) as two words: the cells past it are
      // written by the runs after it.
      const uint64_t word = 0x0101010101010101ull * cellClass;
      std::memcpy(out + at, &word, sizeof word);
      std::memcpy(out + at + 8, &word, sizeof word);
    } else {
      std::memset(out + at, cellClass, static_cast<size_t>(length));
    }
    at += length;
  }
  return cellCount > 0 || size == 0;
}

bool DecodeNormalForm(const uint8_t* bytes, int32_t size, int32_t width, int32_t height,
                      std::vector<uint8_t>& classes, FormCheckBuffers& buffers) {
  if (!DecodeBuiltForm(bytes, size, width, height, classes)) return false;
  const int64_t cellCount = int64_t{width} * height;
  if (cellCount == 0) return true;
  // Encoded again as the normal form encodes its rows (orientation 0).
  BuildRuns(buffers.runs, classes.data(), height, width, width, 1);
  GrowTo(buffers.encoded, static_cast<size_t>(EncodedCapacity(static_cast<int32_t>(cellCount))));
  OrientationEncoder encoder(buffers.runs, 0, buffers.encoded.data());
  encoder.Complete();
  return encoder.Written() == size && std::memcmp(buffers.encoded.data(), bytes, size) == 0;
}
