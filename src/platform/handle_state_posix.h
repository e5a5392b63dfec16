// What the POSIX file layer keeps per open descriptor: the size as last
// learned and a read-ahead of the file's bytes. Internal to src/platform.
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

// The state of an open descriptor; null when none is kept (the layer then
// goes straight to the system). Owned by the table.
HandleState* StateOf(int fd);
// A fresh state for a newly opened descriptor (replacing any stale one);
// null when out of memory.
HandleState* AttachState(int fd);
// Frees the state of a descriptor that is being closed.
void DetachState(int fd);

}  // namespace platform
