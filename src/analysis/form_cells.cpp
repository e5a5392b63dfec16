#include "analysis/form_cells.h"

#include <cstring>

#include "analysis/encoding.h"
#include "analysis/line_runs.h"
#include "analysis/orientation_encoder.h"
#include "collection/cells.h"

namespace {

// Reads the 3-bit symbols of an encoding, first one in the top bits.
class SymbolReader {
 public:
  SymbolReader(const uint8_t* bytes, int32_t size)
      : bytes_(bytes),
        size_(static_cast<uint64_t>(size)),
        end_(static_cast<uint64_t>(size) * 8 / 3 * 3) {}
  bool AtEnd() const { return bit_ >= end_; }
  // The next symbol without taking it; -1 at the end.
  int32_t Peek() const {
    if (AtEnd()) return -1;
    const uint64_t byte = bit_ >> 3;
    const uint32_t pair =
        static_cast<uint32_t>(bytes_[byte]) << 8 | (byte + 1 < size_ ? bytes_[byte + 1] : 0u);
    return static_cast<int32_t>((pair >> (13 - (bit_ & 7))) & 7);
  }
  int32_t Take() {
    const int32_t s = Peek();
    bit_ += s >= 0 ? 3 : 0;
    return s;
  }

 private:
  const uint8_t* bytes_;
  uint64_t size_;
  uint64_t end_;      // the bit past the last whole symbol
  uint64_t bit_ = 0;  // of the next symbol
};

// The cells of the run that begins with symbol s (its further symbols are
// taken from r): its class and length; length 0 when the encoding is cut.
void ReadRun(int32_t s, SymbolReader& r, uint8_t& cellClass, int32_t& length) {
  cellClass = static_cast<uint8_t>(s == 7 ? kFormFloor : (s >= 4 ? kFormWall : s));
  length = 1;
  if (s == 7 || s == 6) {
    const int32_t extra = r.Take();
    length = extra < 0 ? 0 : (s == 7 ? 3 : 6) + extra;
    cellClass = s == 7 ? kFormFloor : kFormWall;
  } else if (s == 4 && r.Peek() == 5) {
    r.Take();
    length = 3;
  } else if (s == 5) {
    const int32_t next = r.Peek();
    length = next == 5 ? 4 : (next == 4 ? 5 : 2);
    if (next == 4 || next == 5) r.Take();
  }
}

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
  SymbolReader r(bytes, size);
  int64_t at = 0;
  while (at < cellCount) {
    uint8_t cellClass = 0;
    int32_t length = 0;
    const int32_t s = r.Take();
    if (s < 0) return false;
    ReadRun(s, r, cellClass, length);
    if (length == 0 || at + length > cellCount) return false;
    if (length <= 8 && at + 8 <= cellCount) {
      // A short run as one word: the cells past it are written by the runs after it.
      const uint64_t word = 0x0101010101010101ull * cellClass;
      std::memcpy(classes.data() + at, &word, sizeof word);
    } else {
      std::memset(classes.data() + at, cellClass, static_cast<size_t>(length));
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
