// The abstract byte stream with its read-ahead window, its error state and
// the line readers built on it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/counted_string.h"

// What the latest operation of a stream left behind.
enum class StreamError : uint8_t {
  kNone,
  kSystem,           // the system refused; SystemError() holds errno
  kNotOpened,        // the stream was never opened
  kNegativeSeek,     // a move before the start (or beyond the 64-bit range)
  kNullDestination,  // a read into, or a write from, a null buffer
};

// Where a Seek offset counts from.
enum class SeekFrom : uint8_t {
  kStart,
  kEnd,  // positive offsets count back from the end
  kCurrent,
};

// Abstract stream: a 64-bit position, an error state describing the latest
// operation, and a window [windowStart, windowStart + windowFill) of file
// bytes held in a 1024-byte buffer. Line reading is built on Peek/Advance.
class Stream {
 public:
  virtual ~Stream();

  // Bytes copied to dst (default: through Peek and Advance).
  virtual uint32_t Read(void* dst, uint32_t count);
  // Bytes written.
  virtual uint32_t Write(const void* src, uint32_t count) = 0;
  // New position.
  virtual int64_t Seek(int64_t offset, SeekFrom origin) = 0;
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
  // Once opened: error cleared, true; else kNotOpened, false.
  virtual bool IsOpen();

  StreamError Error() const { return error_; }
  // errno of the latest kSystem error, else 0.
  int SystemError() const { return systemError_; }

 protected:
  void SetError(StreamError kind, int code);
  // True when the window is non-empty and holds the byte at offset pos.
  bool WindowHolds(int64_t pos) const {
    return windowFill_ > 0 && windowStart_ <= pos && pos < windowStart_ + windowFill_;
  }
  // Consumes the line end at the position (LF, CR LF or a lone CR), as the
  // line readers do after the bytes of a line.
  void SkipLineEnd();

  bool opened_ = false;  // set by the first successful open, kept after Close
  StreamError error_ = StreamError::kNone;
  int systemError_ = 0;
  int64_t position_ = 0;
  int64_t windowStart_ = 0;
  uint32_t windowFill_ = 0;
  uint32_t bufferSize_ = 0;
  std::unique_ptr<uint8_t[]> buffer_;
};
