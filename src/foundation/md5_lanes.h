// MD5 of several messages at once, side by side in the lanes of vector
// registers: the same digests as Md5 (digest.h) at about the cost of one or
// two, for messages hashed in groups (the orientations of one drawing).
#pragma once

#include <cstddef>
#include <cstdint>

// The lanes of a LaneSource; Md5PaddedLanes takes up to kMd5LanesMost.
constexpr int kMd5Lanes = 8;
constexpr int kMd5LanesMost = 16;

// The instruction sets the lanes are built for. Every path gives the same
// digests; Md5FastestPath is the fastest this processor runs.
enum class Md5Path { kPortable, kAvx2, kAvx512 };
bool Md5PathRuns(Md5Path path);
Md5Path Md5FastestPath();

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
              uint8_t (&digests)[kMd5Lanes][16], Md5Path path = Md5FastestPath());

// Bytes of a message of `size` bytes with MD5's padding after it (a
// multiple of 64): the room PadMd5Message needs.
constexpr size_t Md5PaddedSize(size_t size) {
  return (size + 8) / 64 * 64 + 64;
}
// Writes MD5's padding after the `size` bytes at message, up to
// Md5PaddedSize(size).
void PadMd5Message(uint8_t* message, size_t size);
// The MD5s of `count` (at most kMd5LanesMost) messages held in memory with
// their padding (PadMd5Message): message i is sizes[i] bytes at messages[i].
void Md5PaddedLanes(int count, const uint8_t* const* messages, const size_t* sizes,
                    uint8_t (*digests)[16], Md5Path path = Md5FastestPath());
