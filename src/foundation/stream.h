// The root object and the abstract byte stream with its read-ahead window.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/counted_string.h"

class KObject {
 public:
  virtual ~KObject() = default;
};

// Flags word bits.
constexpr uint32_t kStreamRead = 0x1;
constexpr uint32_t kStreamWrite = 0x2;
constexpr uint32_t kStreamShared = 0x8;
constexpr uint32_t kStreamCapabilities = 0xF4;  // bit 7 (0x80): readable
constexpr uint32_t kStreamReadable = 0x80;
constexpr uint32_t kStreamOwnsBuffer = 0x100;
constexpr uint32_t kStreamOpened = 0x40000000;

// Error kinds.
constexpr int32_t kErrNone = 0;
constexpr int32_t kErrSystem = 1;
constexpr int32_t kErrNotOpened = 3;
constexpr int32_t kErrNegativeSeek = 8;
constexpr int32_t kErrNullDestination = 1001;
constexpr int32_t kErrInvalidMode = 1002;

// Seek origins.
constexpr uint32_t kSeekStart = 0;
constexpr uint32_t kSeekFromEnd = 1;  // positive offsets count back from the end
constexpr uint32_t kSeekCurrent = 2;

// Abstract stream: a 64-bit position, an error state describing the latest
// operation, and a window [windowStart, windowStart + windowFill) of file
// bytes held in a 1024-byte buffer. Line reading is built on Peek/Advance.
class KStream : public KObject {
 public:
  ~KStream() override;

  // Bytes copied to dst (default: through Peek and Advance).
  virtual uint32_t Read(void* dst, uint32_t count);
  // Bytes written.
  virtual uint32_t Write(const void* src, uint32_t count) = 0;
  // New position.
  virtual int64_t Seek(int64_t offset, uint32_t origin) = 0;
  virtual int64_t GetSize() = 0;
  virtual int64_t GetPosition();
  // 1 when the position is at or beyond the size.
  virtual uint32_t IsEof();
  virtual void Close() = 0;
  // Next line without its line end (null for an empty line); false at the
  // end of the data, on a stream never opened, or after an error.
  virtual bool GetLine(AtomicCountedString& line);
  // GetLine into a string that keeps its capacity from line to line; a null
  // line skips the line without copying it. Same lines and positions.
  bool ReadLine(std::string* line);
  // Writes count times "\r\n"; always true.
  virtual bool WriteLineEnd(uint32_t count);
  // View of the bytes at the position; want (at least 2) in, available out.
  // Null (or want 0) when no byte is available. Never moves the position.
  virtual const uint8_t* Peek(uint32_t& want) = 0;
  // Consumes n bytes delivered by Peek.
  virtual void Advance(uint32_t n);
  // Ends the data at the present size: bytes a file gains later are not
  // read. Nothing to do for streams that cannot grow (the default).
  virtual void FixSize() {}
  // Bit 30 set: error cleared, true; else error kind 3, false.
  virtual bool IsOpen();

  int32_t ErrorKind() const { return errorKind_; }
  uint32_t SystemError() const { return systemError_; }

 protected:
  void SetError(int32_t kind, uint32_t code);
  // True when the window is non-empty and holds the byte at offset pos.
  bool WindowHolds(int64_t pos) const {
    return windowFill_ > 0 && windowStart_ <= pos && pos < windowStart_ + windowFill_;
  }
  // Consumes the line end at the position (LF, CR LF or a lone CR), as the
  // line readers do after the bytes of a line.
  void SkipLineEnd();

  uint32_t flags_ = 0;
  int32_t errorKind_ = kErrNone;
  uint32_t systemError_ = 0;
  int64_t position_ = 0;
  int64_t windowStart_ = 0;
  uint32_t windowFill_ = 0;
  uint32_t bufferSize_ = 0;
  std::unique_ptr<uint8_t[]> buffer_;
};
