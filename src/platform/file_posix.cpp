// POSIX file layer: open(2) for the three open modes, pread/pwrite at
// explicit offsets through a per-handle read-ahead, sizes kept per handle.
// Only regular files are ever opened.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

#include <cstring>
#include <new>
#include <utility>

#include "platform/file.h"

namespace platform {

namespace {

// open(2) flags for a mode.
int OpenFlags(OpenMode mode) {
  switch (mode) {
    case OpenMode::kReadExisting:
      return O_RDONLY;
    case OpenMode::kWriteExisting:
      return O_WRONLY;
    case OpenMode::kCreateNew:
      return O_WRONLY | O_CREAT | O_EXCL;
  }
  return -1;
}

// Refuses a descriptor that is not a regular file (closing it), then makes
// it blocking again. True when fd is ready for use; *size is its size.
bool KeepRegularFile(int fd, int64_t* size, int* error) {
  struct stat st;
  int code = 0;
  if (fstat(fd, &st) != 0) {
    code = errno;
  } else if (!S_ISREG(st.st_mode)) {
    code = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
  }
  if (code != 0) {
    close(fd);
    *error = code;
    return false;
  }
  int status = fcntl(fd, F_GETFL);
  if (status == -1 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == -1) {
    *error = errno;
    close(fd);
    return false;
  }
  *size = st.st_size;
  return true;
}

// pread until count bytes, the end of the file or an error. Bytes read, or
// -1 with *error when the first attempt fails; *atEnd tells the end was met.
int64_t ReadFully(int fd, int64_t offset, uint8_t* out, uint32_t count, int* error, bool* atEnd) {
  int64_t done = 0;
  *atEnd = false;
  while (done < count) {
    ssize_t n = pread(fd, out + done, count - done, offset + done);
    if (n == 0) {
      *atEnd = true;
      break;
    }
    if (n < 0) {
      if (errno == EINTR) continue;
      if (done > 0) break;
      *error = errno;
      return -1;
    }
    done += n;
  }
  return done;
}

// What a read of n bytes at offset tells about the size: the end met there
// is the size (at most offset when nothing came), data behind it raises it.
void NoteRead(HandleState& state, int64_t offset, int64_t n, bool atEnd) {
  if (atEnd && n > 0) {
    state.size = offset + n;
  } else if (atEnd) {
    if (state.size > offset) state.size = offset;
  } else if (state.size >= 0 && offset + n > state.size) {
    state.size = offset + n;
  }
}

// True when the read-ahead holds the byte at offset.
bool AheadHolds(const HandleState& state, int64_t offset) {
  return state.aheadFill > 0 && offset >= state.aheadStart && offset < state.AheadEnd();
}

// Copies what the read-ahead holds from offset on (at most count bytes).
uint32_t CopyFromAhead(const HandleState& state, int64_t offset, uint8_t* out, uint32_t count) {
  if (!AheadHolds(state, offset)) return 0;
  int64_t held = state.AheadEnd() - offset;
  uint32_t m = held < count ? static_cast<uint32_t>(held) : count;
  std::memcpy(out, state.ahead.get() + (offset - state.aheadStart), m);
  return m;
}

// Reads the next kReadAheadSize bytes at offset into the read-ahead; bytes
// held, or -1 with *error.
int64_t FillAhead(int fd, HandleState& state, int64_t offset, int* error) {
  state.DropAhead();
  bool atEnd = false;
  int64_t n = ReadFully(fd, offset, state.ahead.get(), kReadAheadSize, error, &atEnd);
  if (n < 0) return -1;
  NoteRead(state, offset, n, atEnd);
  state.aheadStart = offset;
  state.aheadFill = static_cast<uint32_t>(n);
  state.aheadAtEnd = atEnd;
  return n;
}

bool EnsureAhead(HandleState& state) {
  if (!state.ahead) state.ahead.reset(new (std::nothrow) uint8_t[kReadAheadSize]);
  return state.ahead != nullptr;
}

}  // namespace

FileHandle::FileHandle(FileHandle&& other) noexcept : fd(other.fd), state(std::move(other.state)) {
  other.fd = -1;
  other.state = HandleState();
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    int error = 0;
    if (IsOpen()) CloseFile(*this, &error);
    fd = other.fd;
    state = std::move(other.state);
    other.fd = -1;
    other.state = HandleState();
  }
  return *this;
}

FileHandle::~FileHandle() {
  int error = 0;
  if (IsOpen()) CloseFile(*this, &error);
}

FileHandle OpenFile(const char* path, OpenMode mode, int* error) {
  int flags = OpenFlags(mode);
  FileHandle file;
  if (!path || flags == -1) {
    *error = EINVAL;
    return file;
  }
  std::string native = NativePath(path);
  // Non-blocking, so a pipe or device cannot stall the open before fstat refuses it.
  int fd;
  do {
    fd = open(native.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  } while (fd == -1 && errno == EINTR);
  if (fd == -1) {
    *error = errno;
    return file;
  }
  int64_t size = -1;
  if (!KeepRegularFile(fd, &size, error)) return file;
  file.fd = fd;
  file.state.size = size;
  return file;
}

int64_t ReadAt(FileHandle& file, int64_t offset, void* dst, uint32_t count, int* error) {
  uint8_t* out = static_cast<uint8_t*>(dst);
  HandleState& state = file.state;
  bool atEnd = false;
  // A read of half the read-ahead or more gains nothing from it unless the
  // read-ahead holds its start: it goes straight into dst, copied once.
  bool direct =
      count >= kReadAheadSize || (count >= kReadAheadSize / 2 && !AheadHolds(state, offset));
  if (direct || !EnsureAhead(state)) {
    int64_t n = ReadFully(file.fd, offset, out, count, error, &atEnd);
    if (n >= 0) NoteRead(state, offset, n, atEnd);
    return n;
  }
  uint32_t done = CopyFromAhead(state, offset, out, count);
  int64_t at = offset + done;
  // Behind a read-ahead that met the end of the file there is nothing more.
  if (done == count || (state.aheadAtEnd && at == state.AheadEnd())) return done;
  int64_t n = FillAhead(file.fd, state, at, error);
  if (n < 0) return done > 0 ? done : -1;
  return done + CopyFromAhead(state, at, out + done, count - done);
}

int64_t WriteAt(FileHandle& file, int64_t offset, const void* src, uint32_t count, int* error) {
  HandleState& state = file.state;
  state.DropAhead();
  const char* in = static_cast<const char*>(src);
  int64_t done = 0;
  while (done < count) {
    ssize_t n = pwrite(file.fd, in + done, count - done, offset + done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (done > 0) break;
      *error = errno;
      return -1;
    }
    done += n;
  }
  if (state.size >= 0 && offset + done > state.size) state.size = offset + done;
  return done;
}

bool TruncateFile(FileHandle& file, int64_t size, int* error) {
  HandleState& state = file.state;
  state.DropAhead();
  for (;;) {
    if (ftruncate(file.fd, static_cast<off_t>(size)) == 0) break;
    if (errno == EINTR) continue;
    *error = errno;
    state.size = -1;  // as it is now: ask the system
    return false;
  }
  state.size = size;
  return true;
}

int64_t FileSize(FileHandle& file, int* error) {
  HandleState& state = file.state;
  if (state.size >= 0) return state.size;
  struct stat st;
  if (fstat(file.fd, &st) != 0) {
    *error = errno;
    return -1;
  }
  state.size = st.st_size;
  return st.st_size;
}

void DropReadAhead(FileHandle& file) {
  file.state.DropAhead();
  file.state.size = -1;  // learned anew on the next request
}

bool CloseFile(FileHandle& file, int* error) {
  int fd = file.fd;
  file.fd = -1;
  file.state = HandleState();  // frees the read-ahead
  // The descriptor is released even when close reports an error (EINTR
  // included), so it is never closed twice.
  if (fd == -1) {
    *error = EBADF;
    return false;
  }
  if (close(fd) == 0 || errno == EINTR) return true;
  *error = errno;
  return false;
}

bool OnPseudoFileSystem(const FileHandle& file) {
#ifdef __linux__
  struct statfs fs;
  if (fstatfs(file.fd, &fs) != 0) return false;
  return fs.f_type == PROC_SUPER_MAGIC || fs.f_type == SYSFS_MAGIC;
#else
  (void)file;
  return false;
#endif
}

bool TryLockExclusive(const FileHandle& file) {
  if (!file.IsOpen()) return false;
  for (;;) {
    if (flock(file.fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    return errno != EWOULDBLOCK;
  }
}

bool FileIdentity(const char* path, uint64_t* device, uint64_t* inode) {
  if (!path) return false;
  struct stat st;
  if (stat(NativePath(path).c_str(), &st) != 0) return false;
  *device = static_cast<uint64_t>(st.st_dev);
  *inode = static_cast<uint64_t>(st.st_ino);
  return true;
}

bool RegularFileSize(const char* path, int64_t* size) {
  if (!path) return false;
  struct stat st;
  if (stat(NativePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *size = static_cast<int64_t>(st.st_size);
  return true;
}

bool StampOf(const FileHandle& file, FileStamp* stamp) {
  struct stat st;
  if (!file.IsOpen() || fstat(file.fd, &st) != 0) return false;
  stamp->linked = st.st_nlink > 0;
  stamp->size = st.st_size;
  stamp->modifiedNs = int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
  stamp->changedNs = int64_t{st.st_ctim.tv_sec} * 1000000000 + st.st_ctim.tv_nsec;
  return true;
}

std::string NativePath(const char* path) {
  std::string native = path ? path : "";
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  return native;
}

}  // namespace platform
