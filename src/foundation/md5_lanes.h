// MD5 of eight messages at once, side by side in the lanes of vector
// registers: the same digests as Md5 (digest.h) at about the cost of two,
// for messages hashed in groups (the orientations of one drawing).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kMd5Lanes = 8;

// Bytes a LaneSource is asked for at most at once.
constexpr size_t kMd5LaneSpan = 1024;

// Where the messages' bytes come from, in order: Fill writes the next n
// bytes (n at most kMd5LaneSpan) of a lane's message, never past its size.
class LaneSource {
 public:
  virtual void Fill(int lane, uint8_t* out, size_t n) = 0;

 protected:
  ~LaneSource() = default;
};

// The MD5s of kMd5Lanes messages of sizes[lane] bytes each (any sizes,
// each its own), their bytes read from source.
void Md5Lanes(const size_t (&sizes)[kMd5Lanes], LaneSource& source,
              uint8_t (&digests)[kMd5Lanes][16]);
// The MD5s of kMd5Lanes messages held whole in memory, read in place.
void Md5Lanes(const size_t (&sizes)[kMd5Lanes], const uint8_t* const (&messages)[kMd5Lanes],
              uint8_t (&digests)[kMd5Lanes][16]);
