// POSIX file layer: open(2) with the creation dispositions, pread/pwrite at
// explicit offsets, fstat for sizes. Only regular files are ever opened.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file.h"

namespace platform {

namespace {

// open(2) flags for an access value (1, 2, 3) and a disposition (1 .. 5); -1 when invalid.
int OpenFlags(uint32_t access, uint32_t disposition) {
  int flags;
  switch (access) {
    case 1:
      flags = O_RDONLY;
      break;
    case 2:
      flags = O_WRONLY;
      break;
    case 3:
      flags = O_RDWR;
      break;
    default:
      return -1;
  }
  switch (disposition) {
    case kDispCreateNew:
      return flags | O_CREAT | O_EXCL;
    case kDispCreateAlways:
      return flags | O_CREAT | O_TRUNC;
    case kDispOpenExisting:
      return flags;
    case kDispOpenAlways:
      return flags | O_CREAT;
    case kDispTruncateExisting:
      return flags | O_TRUNC;
    default:
      return -1;
  }
}

// Refuses a descriptor that is not a regular file (closing it), then makes
// it blocking again. True when fd is ready for use.
bool KeepRegularFile(int fd, int* error) {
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
  return true;
}

}  // namespace

FileHandle OpenFile(const char* path, uint32_t access, uint32_t disposition, int* error) {
  int flags = OpenFlags(access, disposition);
  if (!path || flags == -1) {
    *error = EINVAL;
    return kInvalidFile;
  }
  std::string native = NativePath(path);
  // Non-blocking, so a pipe or device cannot stall the open before fstat refuses it.
  int fd;
  do {
    fd = open(native.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  } while (fd == -1 && errno == EINTR);
  if (fd == -1) {
    *error = errno;
    return kInvalidFile;
  }
  return KeepRegularFile(fd, error) ? fd : kInvalidFile;
}

int64_t ReadAt(FileHandle file, int64_t offset, void* dst, uint32_t count, int* error) {
  char* out = static_cast<char*>(dst);
  int64_t done = 0;
  while (done < count) {
    ssize_t n = pread(file, out + done, count - done, offset + done);
    if (n == 0) break;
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

int64_t WriteAt(FileHandle file, int64_t offset, const void* src, uint32_t count, int* error) {
  const char* in = static_cast<const char*>(src);
  int64_t done = 0;
  while (done < count) {
    ssize_t n = pwrite(file, in + done, count - done, offset + done);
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

int64_t FileSize(FileHandle file, int* error) {
  struct stat st;
  if (fstat(file, &st) != 0) {
    *error = errno;
    return -1;
  }
  return st.st_size;
}

bool CloseFile(FileHandle file, int* error) {
  // The descriptor is released even when close reports an error (EINTR
  // included), so it is never closed twice.
  if (close(file) == 0 || errno == EINTR) return true;
  *error = errno;
  return false;
}

bool FileIdentity(const char* path, uint64_t* device, uint64_t* inode) {
  if (!path) return false;
  struct stat st;
  if (stat(NativePath(path).c_str(), &st) != 0) return false;
  *device = static_cast<uint64_t>(st.st_dev);
  *inode = static_cast<uint64_t>(st.st_ino);
  return true;
}

void ToNativePath(const char* path, char* out, uint32_t outSize) {
  if (!out || outSize == 0) return;
  uint32_t i = 0;
  for (; path && path[i] && i + 1 < outSize; ++i) out[i] = path[i] == '\\' ? '/' : path[i];
  out[i] = '\0';
}

std::string NativePath(const char* path) {
  std::string native = path ? path : "";
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  return native;
}

}  // namespace platform
