// Packing of 3-bit symbols MSB first, and the writing of whole runs.
#pragma once

#include <cstdint>
#include <cstring>

#include "analysis/run_codes.h"

inline void StoreBigEndian(uint8_t* out, uint64_t bits) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  bits = __builtin_bswap64(bits);
  std::memcpy(out, &bits, 8);
#else
  for (int32_t i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
#endif
}

// Packs symbols MSB first into a 64-bit word that goes to the buffer only
// when the next piece would not fit, or on Store. A store writes 8 bytes at
// the cursor, so the buffer needs 8 bytes of slack past the encoding.
class BitWriter {
 public:
  explicit BitWriter(uint8_t* out) : start_(out), cursor_(out) {}
  // Appends the low `bits` bits of value (bits <= 56, nothing above them).
  void Put(uint64_t value, int32_t bits) {
    if (used_ + bits > 63) Spill();
    pending_ |= value << 1 << (63 - used_ - bits);
    used_ += bits;
  }
  // Bytes complete so far (in the buffer after Store); after Finish, the
  // whole encoding.
  int32_t Written() const { return static_cast<int32_t>(cursor_ - start_) + (used_ >> 3); }
  // Where the byte after the complete ones goes.
  const uint8_t* End() const { return cursor_ + (used_ >> 3); }
  // Writes the pending bits to the buffer (left-aligned, zeros after).
  void Store() { StoreBigEndian(cursor_, pending_); }
  // Stores and ends a partial last byte.
  void Finish() {
    Store();
    cursor_ += (used_ + 7) >> 3;
    pending_ = 0;
    used_ = 0;
  }

 private:
  // Stores the pending bits and keeps only those of a partial byte.
  void Spill() {
    Store();
    const int32_t bytes = used_ >> 3;
    cursor_ += bytes;
    pending_ <<= 8 * bytes;
    used_ &= 7;
  }

  uint8_t* start_;
  uint8_t* cursor_;
  uint64_t pending_ = 0;
  int32_t used_ = 0;  // at most 63
};

// Writes a long run. The split is computed out of line and the writes are
// inlined, so the writer stays in registers in the loops that call this.
__attribute__((always_inline)) inline void PutLongRun(BitWriter& out, int32_t cellClass,
                                                      int32_t n) {
  const LongRun run = SplitLongRun(cellClass, n);
  for (int32_t i = 0; i < run.count; ++i) out.Put(run.repeated, run.repeatedBits);
  out.Put(run.last, run.lastBits);
}

__attribute__((always_inline)) inline void PutRun(BitWriter& out, int32_t cellClass, int32_t n) {
  const uint64_t code = n < kShortRun ? kRuns.code[cellClass][n] : kLongRun;
  if ((code & kLongRun) == 0) {
    out.Put(code >> 8, static_cast<int32_t>(code & 0xFF));
  } else {
    PutLongRun(out, cellClass, n);
  }
}
