// Resumable encoding of one orientation from a grid's line runs, and the
// order of two orientations found by encoding no further than needed.
#pragma once

#include <cstdint>

#include "analysis/bit_writer.h"
#include "analysis/line_runs.h"

// Resumable encoding of orientation `code` into out, a run at a time: the
// lines begun, the inner runs of the current line still to write, the run
// that may still merge with the next line, the bits written. out needs
// EncodedCapacity bytes.
class OrientationEncoder {
 public:
  // Encodes orientation `code` of the lines in t (the column runs when the
  // code transposes, else the row runs).
  OrientationEncoder(const LineRuns& t, uint32_t code, uint8_t* out)
      : code_(code),
        t_(&t),
        out_(out),
        writer_(out),
        lineCount_(static_cast<int32_t>(t_->lines.size())),
        reverseLines_(code & 1),
        reverseRuns_(code & 2) {}
  // Encodes runs until at least `bytes` bytes (at most the encoding's
  // length) are complete or the whole encoding is.
  void AdvanceTo(int32_t bytes);
  // Encodes the rest.
  void Complete();
  // Bytes complete so far; when complete, the encoding's length.
  int32_t Written() const { return writer_.Written(); }
  uint8_t* Bytes() const { return out_; }
  uint32_t Code() const { return code_; }
  const LineRuns& Table() const { return *t_; }

 private:
  template <bool kBounded, bool kReverseRuns>
  void Advance(int32_t bytes);

  uint32_t code_;
  const LineRuns* t_;
  uint8_t* out_;
  BitWriter writer_;
  int32_t lineCount_;
  int32_t begun_ = 0;  // lines begun; lineCount_ + 1 once complete
  int32_t run_ = 0;    // next inner run of the current line to write
  int32_t last_ = 0;   // the current line's last run (run_ == last_: none left)
  int32_t pendingClass_ = -1;
  int32_t pendingLength_ = 0;
  bool reverseLines_;
  bool reverseRuns_;
};

// Order of the encodings of challenger and best, both `length` bytes long
// (-1, 0, +1 as memcmp); each is encoded only a little past the first
// differing byte, so either may be resumed afterwards.
int32_t CompareLazily(OrientationEncoder& challenger, OrientationEncoder& best, int32_t length);
