/*
 * Implements a stream over one file with a logical position and a read window in memory. Reads and
 * writes pass position_ to the platform layer explicitly, so a seek is mostly bookkeeping. Peek
 * serves views out of the window, filling or topping it up as needed; Read takes what the window
 * holds and gets the rest straight from the file; Write drops the window first. Setting
 * windowFill_ to 0 is how the window is invalidated, and an error left in the shared error state
 * stops later window fills and direct reads until it is cleared.
 */
#include "foundation/file_stream.h"

#include <errno.h>

#include <cstring>
#include <new>
#include <utility>

namespace {

constexpr uint32_t kAccessMask = 0x3;
constexpr uint32_t kShareMask = 0x30;
constexpr uint32_t kCreationMask = 0x700;
constexpr uint32_t kDefaultBufferSize = 1024;

// Creation used when the mode names none: read opens an existing file,
// write creates a new one, read and write opens or creates.
uint32_t DefaultCreation(uint32_t access) {
  switch (access) {
    case kModeRead:
      return kOpenExisting;
    case kModeWrite:
      return kCreateNew;
    // Both access bits are set here, as Open has already refused a mode with neither.
    default:
      return kOpenAlways;
  }
}

}  // namespace

// A virtual call in a destructor runs this class's own Close, while file_ still exists.
KFileStream::~KFileStream() {
  Close();
}

void KFileStream::RecordSystemError(int code) {
  if (code == 0) {
    SetError(kErrNone, 0);
  } else {
    SetError(kErrSystem, static_cast<uint32_t>(code));
  }
}

bool KFileStream::MoveFilePointer(int64_t x) {
  // Fails without recording an error, so callers that need one for a missing file must supply it,
  // as FillWindow does with EBADF.
  if (!IsOpen() || !HasFile()) return false;
  if (x < 0) {
    RecordSystemError(EINVAL);
    return false;
  }
  position_ = x;  // reads go through pread, so the move is only bookkeeping
  return true;
}

bool KFileStream::Open(const char* path, uint32_t mode) {
  Close();
  uint32_t access = mode & kAccessMask;
  if (access == 0) {
    SetError(kErrInvalidMode, 0);
    return false;
  }
  flags_ |= access;
  // Mode 33 (0x21) has read access and no creation bits, so it becomes 0x321 and OpenFile receives
  // 0x300 >> 8 = 3.
  if ((mode & kCreationMask) == 0) mode |= DefaultCreation(access);
  if ((mode & kShareMask) != kShareNone) flags_ |= kStreamShared;
  uint32_t creation = mode & kCreationMask;
  // 0x600 and 0x700 fit the mask but name no creation.
  if (creation < kCreateNew || creation > kTruncateExisting) {
    SetError(kErrInvalidMode, 0);
    return false;
  }
  int error = 0;
  platform::FileHandle file = platform::OpenFile(path, access, creation >> 8, &error);
  if (!file.IsOpen()) {
    RecordSystemError(error);
    return false;
  }
  file_ = std::move(file);
  fixedSize_ = -1;
  flags_ |= kStreamCapabilities | kStreamOpened;
  SetError(kErrNone, 0);
  position_ = 0;
  // Append only chooses the starting position; later writes go to position_ like any others.
  if (mode & kModeAppend) {
    int64_t size = platform::FileSize(file_, &error);
    if (size >= 0) position_ = size;
  }
  return true;
}

void KFileStream::Close() {
  // With no file open the error state stays as it was; otherwise it afterwards tells how the close
  // went, which DumpLines::Finish reads.
  if (!HasFile()) return;
  int error = 0;
  if (platform::CloseFile(file_, &error)) {
    SetError(kErrNone, 0);
  } else {
    RecordSystemError(error);
  }
  // POSIX releases the descriptor even when close fails: CloseFile never keeps it.
  fixedSize_ = -1;
  position_ = 0;
  // The buffer itself is kept for the next file, but its bytes belong to the old one and must not
  // be served again.
  windowFill_ = 0;
}

void KFileStream::FixSize() {
  if (!HasFile()) return;
  // GetSize caps its result at the fixed size, so the old value must go first: a file fixed at 100
  // that grew to 150 would otherwise stay at 100.
  fixedSize_ = -1;
  fixedSize_ = GetSize();
}

// With a fixed size of 100, 20 bytes at 90 are cut to 10, and at 100 or beyond nothing is left.
uint32_t KFileStream::BelowFixedSize(int64_t at, uint32_t count) const {
  if (fixedSize_ < 0) return count;
  if (at >= fixedSize_) return 0;
  return fixedSize_ - at < count ? static_cast<uint32_t>(fixedSize_ - at) : count;
}

int64_t KFileStream::GetSize() {
  if (!IsOpen() || !HasFile()) return 0;
  int error = 0;
  int64_t size = platform::FileSize(file_, &error);
  // A successful query clears any earlier error, so a caller that needs that error must read it
  // first.
  RecordSystemError(size < 0 ? error : 0);
  if (fixedSize_ >= 0 && size > fixedSize_) return fixedSize_;
  return size < 0 ? 0 : size;
}

// From the end the offset counts backwards: size 100 and offset 10 give 90. A refused move records
// an error and returns the unchanged position.
int64_t KFileStream::Seek(int64_t offset, uint32_t origin) {
  if (!IsOpen() || !HasFile()) return 0;
  int64_t target = 0;
  bool overflow = false;
  switch (origin) {
    case kSeekStart:
      target = offset;
      break;
    case kSeekFromEnd:
      platform::DropReadAhead(file_);  // measured from the end as it is now
      overflow = __builtin_sub_overflow(GetSize(), offset, &target);
      break;
    case kSeekCurrent:
      overflow = __builtin_add_overflow(position_, offset, &target);
      break;
    default:
      SetError(kErrInvalidMode, 0);
      return position_;
  }
  if (overflow || target < 0) {
    SetError(kErrNegativeSeek, 0);
    return position_;
  }
  // Inside the window only the position changes, and the held bytes stay in use.
  if ((flags_ & kStreamReadable) && buffer_ && WindowHolds(target)) {
    position_ = target;
    return target;
  }
  // A move out of the window reads the file anew, not the platform read-ahead.
  windowFill_ = 0;
  platform::DropReadAhead(file_);
  MoveFilePointer(target);
  return position_;
}

int64_t KFileStream::SeekKeepingReadAhead(int64_t offset) {
  if (!IsOpen() || !HasFile()) return 0;
  if (offset < 0) {
    SetError(kErrNegativeSeek, 0);
    return position_;
  }
  // The window survives only when it covers the target; the platform read-ahead is left alone
  // either way, unlike in Seek.
  if (!((flags_ & kStreamReadable) && buffer_ && WindowHolds(offset))) windowFill_ = 0;
  MoveFilePointer(offset);
  return position_;
}

bool KFileStream::SetWindowSize(uint32_t size) {
  // bufferSize_ must match the allocated buffer, because FillWindow reads up to that many bytes
  // into it.
  if (buffer_ || size == 0) return false;
  bufferSize_ = size;
  return true;
}

bool KFileStream::HoldWholeFile(uint32_t limit) {
  if (!HasFile()) return false;
  const int64_t size = GetSize();
  if (size <= 0 || size > limit) return false;
  // The cast loses nothing, as size is at most the 32-bit limit.
  const uint32_t wanted = static_cast<uint32_t>(size);
  windowFill_ = 0;
  if (buffer_ && bufferSize_ == wanted) return true;
  // Allocated into a local first, so that buffer_ and bufferSize_ still match when memory runs
  // out.
  std::unique_ptr<uint8_t[]> held(new (std::nothrow) uint8_t[wanted]);
  if (!held) return false;
  buffer_ = std::move(held);
  bufferSize_ = wanted;
  flags_ |= kStreamOwnsBuffer;
  return true;
}

bool KFileStream::EnsureBuffer() {
  if (buffer_) return true;
  flags_ |= kStreamOwnsBuffer;
  if (bufferSize_ == 0) bufferSize_ = kDefaultBufferSize;
  buffer_.reset(new (std::nothrow) uint8_t[bufferSize_]);
  return buffer_ != nullptr;
}

bool KFileStream::FillWindow() {
  MoveFilePointer(position_);
  // The move above clears nothing, so an error recorded by an earlier call ends the fill here.
  if (errorKind_ != kErrNone) return false;
  int error = EBADF;
  // At or past the fixed size the count is 0: no read is made and the empty window tells Peek that
  // the end is reached.
  uint32_t count = BelowFixedSize(position_, bufferSize_);
  int64_t n = !HasFile()  ? -1
              : count > 0 ? platform::ReadAt(file_, position_, buffer_.get(), count, &error)
                          : 0;
  if (n < 0) {
    RecordSystemError(error);
    return false;
  }
  windowFill_ = static_cast<uint32_t>(n);
  windowStart_ = position_;
  return true;
}

bool KFileStream::TopUpWindow() {
  // A window that reaches the end of the fixed size can gain nothing: it
  // stays where it is, so the bytes before the position stay held.
  if (fixedSize_ >= 0 && windowStart_ + windowFill_ >= fixedSize_) return true;
  // The position must lie inside the window. With 1024 bytes held from 0 and the position at 1023,
  // one byte moves to the front and up to 1023 more are read from offset 1024.
  uint32_t offset = static_cast<uint32_t>(position_ - windowStart_);
  uint32_t left = windowFill_ - offset;
  std::memmove(buffer_.get(), buffer_.get() + offset, left);
  windowFill_ = left;
  windowStart_ = position_;
  if (windowFill_ >= bufferSize_) return true;
  // MoveFilePointer sets position_, which must still name the first unread byte afterwards.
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

// On return want is the number of bytes in view: more than asked when the window holds more, fewer
// near the end of the file. The view points into the window buffer, so a later call that refills
// or moves the window changes it.
const uint8_t* KFileStream::Peek(uint32_t& want) {
  uint32_t asked = want;
  want = 0;
  if (!(flags_ & kStreamReadable) || !EnsureBuffer()) return nullptr;
  if (!WindowHolds(position_) && !FillWindow()) return nullptr;
  if (!WindowHolds(position_)) return nullptr;  // end of file
  // Even a request for one byte tops up the window when its last byte is reached, so the byte
  // after it is in view too if the file has one.
  if (asked < 2) asked = 2;
  int64_t left = windowStart_ + windowFill_ - position_;
  if (left < asked && windowStart_ != position_ && !TopUpWindow()) return nullptr;
  want = static_cast<uint32_t>(windowStart_ + windowFill_ - position_);
  return buffer_.get() + (position_ - windowStart_);
}

uint32_t KFileStream::Read(void* dst, uint32_t count) {
  if (!IsOpen() || count == 0) return 0;
  if (!dst) {
    SetError(kErrNullDestination, 0);
    return 0;
  }
  uint8_t* out = static_cast<uint8_t*>(dst);
  uint32_t done = 0;
  // With 24 bytes held and 100 wanted, 24 are copied from here and the other 76 are read directly
  // into dst, leaving the window as it is.
  if ((flags_ & kStreamReadable) && buffer_ && WindowHolds(position_)) {
    int64_t held = windowStart_ + windowFill_ - position_;
    uint32_t m = held < count ? static_cast<uint32_t>(held) : count;
    std::memcpy(out, buffer_.get() + (position_ - windowStart_), m);
    position_ += m;
    if (m == count) return m;
    count -= m;
    done = m;
  }
  MoveFilePointer(position_);
  // Bytes already copied from the window still count when a pending error stops the direct read.
  if (errorKind_ != kErrNone) return done;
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

uint32_t KFileStream::Write(const void* src, uint32_t count) {
  if (!IsOpen() || !HasFile()) return 0;
  // The window may hold bytes that this write replaces, so it is dropped before anything is
  // written.
  if ((flags_ & kStreamReadable) && windowFill_ > 0) {
    windowFill_ = 0;
    MoveFilePointer(position_);
    if (errorKind_ != kErrNone) return 0;
  }
  if (count == 0) return 0;
  if (!src) {
    SetError(kErrNullDestination, 0);
    return 0;
  }
  int error = 0;
  int64_t n = platform::WriteAt(file_, position_, src, count, &error);
  if (n < 0) {
    RecordSystemError(error);
    return 0;
  }
  position_ += n;
  // May be less than count; the caller has to write the rest, as DumpLines::WriteThrough does in
  // its loop.
  return static_cast<uint32_t>(n);
}
