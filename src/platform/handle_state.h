// What the file layer keeps per open file: the size as last learned and a
// read-ahead of the file's bytes. Held by the FileHandle, so by its owner.
#pragma once

#include <cstdint>
#include <memory>

namespace platform {

constexpr uint32_t kReadAheadSize = 64 * 1024;

struct HandleState {
  int64_t size = -1;                 // -1: not known, ask the system
  std::unique_ptr<uint8_t[]> ahead;  // kReadAheadSize bytes, allocated on the first read
  int64_t aheadStart = 0;            // file offset of ahead[0]
  uint32_t aheadFill = 0;            // bytes held; 0: nothing held
  bool aheadAtEnd = false;           // the read-ahead stopped at the end of the file

  int64_t AheadEnd() const { return aheadStart + aheadFill; }
  void DropAhead() {
    aheadFill = 0;
    aheadAtEnd = false;
  }
};

}  // namespace platform
