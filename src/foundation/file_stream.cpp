/*
 * Reads and writes a file at an explicit position through the platform layer, with an in-memory
 * window for Peek. position_ is the cursor that reads, writes and seeks share; the window holds
 * windowFill_ bytes from file offset windowStart_. Peek fills or slides the window, Read drains it
 * before going to the file, and both seeks keep it when the target lies inside. fixedSize_, when
 * set, caps file reads and the reported size.
 */
#include "foundation/file_stream.h"

#include <errno.h>

#include <cstring>
#include <new>
#include <utility>

namespace {

constexpr uint32_t kDefaultBufferSize = 1024;

OpenResult Failed(int error) {
  OpenResult result;
  result.error = error;
  result.status = error == ENOENT   ? OpenStatus::kNotFound
                  : error == EEXIST ? OpenStatus::kExists
                                    : OpenStatus::kOtherError;
  return result;
}

}  // namespace

FileStream::~FileStream() {
  Close();
}

void FileStream::RecordSystemError(int code) {
  if (code == 0) {
    SetError(StreamError::kNone, 0);
  } else {
    SetError(StreamError::kSystem, code);
  }
}

bool FileStream::MoveFilePointer(int64_t x) {
  if (!IsOpen() || !HasFile()) return false;
  if (x < 0) {
    RecordSystemError(EINVAL);
    return false;
  }
  position_ = x;  // reads go through pread, so the move is only bookkeeping
  return true;
}

OpenResult FileStream::Open(const char* path, OpenMode mode) {
  Close();
  int error = 0;
  platform::FileHandle file = platform::OpenFile(path, mode, &error);
  if (!file.IsOpen()) {
    RecordSystemError(error);
    return Failed(error);
  }
  file_ = std::move(file);
  fixedSize_ = -1;
  opened_ = true;
  SetError(StreamError::kNone, 0);
  position_ = 0;
  return OpenResult{};
}

// Success clears any earlier error, so a write's errno must be taken before closing. Without a
// file nothing changes, the error state included.
void FileStream::Close() {
  if (!HasFile()) return;
  int error = 0;
  if (platform::CloseFile(file_, &error)) {
    SetError(StreamError::kNone, 0);
  } else {
    RecordSystemError(error);
  }
  // POSIX releases the descriptor even when close fails: CloseFile never keeps it.
  fixedSize_ = -1;
  position_ = 0;
  windowFill_ = 0;
}

void FileStream::FixSize() {
  if (!HasFile()) return;
  // The old cap goes first, or GetSize would report at most that and a grown file could not be
  // fixed at its new size.
  fixedSize_ = -1;
  fixedSize_ = GetSize();
}

// With a fixed size of 100, 20 bytes asked at offset 90 become 10, and at offset 100 or beyond 0;
// without a fixed size the count passes unchanged.
uint32_t FileStream::BelowFixedSize(int64_t at, uint32_t count) const {
  if (fixedSize_ < 0) return count;
  if (at >= fixedSize_) return 0;
  return fixedSize_ - at < count ? static_cast<uint32_t>(fixedSize_ - at) : count;
}

int64_t FileStream::GetSize() {
  if (!IsOpen() || !HasFile()) return 0;
  int error = 0;
  int64_t size = platform::FileSize(file_, &error);
  // A successful query also clears an error left by an earlier call.
  RecordSystemError(size < 0 ? error : 0);
  if (fixedSize_ >= 0 && size > fixedSize_) return fixedSize_;
  return size < 0 ? 0 : size;
}

int64_t FileStream::Seek(int64_t offset, SeekFrom origin) {
  if (!IsOpen() || !HasFile()) return 0;
  int64_t target = 0;
  bool overflow = false;
  switch (origin) {
    case SeekFrom::kStart:
      target = offset;
      break;
    case SeekFrom::kEnd:
      platform::DropReadAhead(file_);  // measured from the end as it is now
      // The offset counts backwards from the end: size 100 and offset 10 give 90. A fixed size is
      // the end when one is set.
      overflow = __builtin_sub_overflow(GetSize(), offset, &target);
      break;
    case SeekFrom::kCurrent:
      overflow = __builtin_add_overflow(position_, offset, &target);
      break;
  }
  // A refused move leaves position and window as they were and returns the old position.
  if (overflow || target < 0) {
    SetError(StreamError::kNegativeSeek, 0);
    return position_;
  }
  if (opened_ && buffer_ && WindowHolds(target)) {
    position_ = target;
    return target;
  }
  // A move out of the window reads the file anew, not the platform read-ahead.
  windowFill_ = 0;
  platform::DropReadAhead(file_);
  MoveFilePointer(target);
  return position_;
}

int64_t FileStream::SeekKeepingReadAhead(int64_t offset) {
  if (!IsOpen() || !HasFile()) return 0;
  if (offset < 0) {
    SetError(StreamError::kNegativeSeek, 0);
    return position_;
  }
  if (!(opened_ && buffer_ && WindowHolds(offset))) windowFill_ = 0;
  MoveFilePointer(offset);
  return position_;
}

bool FileStream::SetWindowSize(uint32_t size) {
  if (buffer_ || size == 0) return false;
  bufferSize_ = size;
  return true;
}

bool FileStream::HoldWholeFile(uint32_t limit) {
  if (!HasFile()) return false;
  const int64_t size = GetSize();
  // GetSize gives 0 when it fails, so this turns away an unreadable size as well as an empty file.
  if (size <= 0 || size > limit) return false;
  const uint32_t wanted = static_cast<uint32_t>(size);
  windowFill_ = 0;
  if (buffer_ && bufferSize_ == wanted) return true;
  // The new buffer is obtained before the old one is released, so a failed allocation leaves the
  // old one usable. Filling starts at the current position, so only a first Peek at offset 0 can
  // bring in the whole file.
  std::unique_ptr<uint8_t[]> held(new (std::nothrow) uint8_t[wanted]);
  if (!held) return false;
  buffer_ = std::move(held);
  bufferSize_ = wanted;
  return true;
}

bool FileStream::EnsureBuffer() {
  if (buffer_) return true;
  if (bufferSize_ == 0) bufferSize_ = kDefaultBufferSize;
  buffer_.reset(new (std::nothrow) uint8_t[bufferSize_]);
  return buffer_ != nullptr;
}

bool FileStream::FillWindow() {
  MoveFilePointer(position_);
  // An error still pending from an earlier call stops the fill too, because a successful move does
  // not clear it.
  if (error_ != StreamError::kNone) return false;
  int error = EBADF;
  uint32_t count = BelowFixedSize(position_, bufferSize_);
  int64_t n = !HasFile()  ? -1
              : count > 0 ? platform::ReadAt(file_, position_, buffer_.get(), count, &error)
                          : 0;
  if (n < 0) {
    RecordSystemError(error);
    return false;
  }
  // At the end of the file n is 0: the window is then empty and the result still true, so Peek has
  // to test WindowHolds again.
  windowFill_ = static_cast<uint32_t>(n);
  windowStart_ = position_;
  return true;
}

bool FileStream::TopUpWindow() {
  // A window that reaches the end of the fixed size can gain nothing: it
  // stays where it is, so the bytes before the position stay held.
  if (fixedSize_ >= 0 && windowStart_ + windowFill_ >= fixedSize_) return true;
  // With a full 1024-byte window from offset 0 and position 1023, one unread byte moves to the
  // front, the window now starts at 1023, and up to 1023 bytes are read from offset 1024.
  uint32_t offset = static_cast<uint32_t>(position_ - windowStart_);
  uint32_t left = windowFill_ - offset;
  std::memmove(buffer_.get(), buffer_.get() + offset, left);
  windowFill_ = left;
  windowStart_ = position_;
  if (windowFill_ >= bufferSize_) return true;
  // MoveFilePointer changes position_, which must return to the start of the tail because those
  // bytes are still unread.
  int64_t keep = position_;
  if (!MoveFilePointer(windowStart_ + windowFill_)) return false;
  position_ = keep;
  int error = 0;
  int64_t at = windowStart_ + windowFill_;
  uint32_t count = BelowFixedSize(at, bufferSize_ - windowFill_);
  int64_t n =
      count > 0 ? platform::ReadAt(file_, at, buffer_.get() + windowFill_, count, &error) : 0;
  if (n > 0) windowFill_ += static_cast<uint32_t>(n);  // a failure only gives fewer bytes
  return true;
}

// On return want is the number of bytes in the view, which may be more than asked, or fewer near
// the end of the file or with a small window. The view points into the window buffer, so a later
// Peek may overwrite it.
const uint8_t* FileStream::Peek(uint32_t& want) {
  uint32_t asked = want;
  want = 0;
  if (!opened_ || !EnsureBuffer()) return nullptr;
  if (!WindowHolds(position_) && !FillWindow()) return nullptr;
  if (!WindowHolds(position_)) return nullptr;  // end of file
  if (asked < 2) asked = 2;
  int64_t left = windowStart_ + windowFill_ - position_;
  // A window that already starts at the position has nothing in front to discard, so it is not
  // topped up.
  if (left < asked && windowStart_ != position_ && !TopUpWindow()) return nullptr;
  want = static_cast<uint32_t>(windowStart_ + windowFill_ - position_);
  return buffer_.get() + (position_ - windowStart_);
}

// Takes what the window holds, then reads the rest straight into dst without refilling the window:
// with 10 bytes held and 30 asked, 10 are copied and 20 requested from the file.
uint32_t FileStream::Read(void* dst, uint32_t count) {
  if (!IsOpen() || count == 0) return 0;
  if (!dst) {
    SetError(StreamError::kNullDestination, 0);
    return 0;
  }
  uint8_t* out = static_cast<uint8_t*>(dst);
  uint32_t done = 0;
  if (opened_ && buffer_ && WindowHolds(position_)) {
    int64_t held = windowStart_ + windowFill_ - position_;
    uint32_t m = held < count ? static_cast<uint32_t>(held) : count;
    std::memcpy(out, buffer_.get() + (position_ - windowStart_), m);
    position_ += m;
    if (m == count) return m;
    count -= m;
    done = m;
  }
  MoveFilePointer(position_);
  // A pending error ends the call here, but bytes already copied from the window still count.
  if (error_ != StreamError::kNone) return done;
  int error = 0;
  count = BelowFixedSize(position_, count);
  if (count == 0) return done;
  int64_t n = HasFile() ? platform::ReadAt(file_, position_, out + done, count, &error) : -1;
  if (n > 0) {
    done += static_cast<uint32_t>(n);
    position_ += n;
  }
  return done;  // a failed read is not recorded: it only delivers fewer bytes
}

uint32_t FileStream::Write(const void* src, uint32_t count) {
  if (!IsOpen() || !HasFile()) return 0;
  if (count == 0) return 0;
  if (!src) {
    SetError(StreamError::kNullDestination, 0);
    return 0;
  }
  int error = 0;
  int64_t n = platform::WriteAt(file_, position_, src, count, &error);
  if (n < 0) {
    RecordSystemError(error);
    return 0;
  }
  // The system may accept fewer bytes than asked; the position moves by that number only, so a
  // caller can go on with the remainder.
  position_ += n;
  return static_cast<uint32_t>(n);
}

bool FileStream::Truncate(int64_t size) {
  if (!IsOpen() || !HasFile()) return false;
  int error = 0;
  if (size < 0 || !platform::TruncateFile(file_, size, &error)) {
    RecordSystemError(size < 0 ? EINVAL : error);
    return false;
  }
  // The window may hold bytes that were just cut off, so it is emptied.
  windowFill_ = 0;
  // Without this the next write would start beyond the new end and leave a gap in the file.
  if (position_ > size) position_ = size;
  return true;
}

std::unique_ptr<FileStream> FileStreams::Make() const {
  return std::unique_ptr<FileStream>(new (std::nothrow) FileStream);
}
