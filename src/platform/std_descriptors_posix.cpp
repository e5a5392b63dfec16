/*
 * Fills gaps among descriptors 0 to 2 and tells what open descriptors refer to.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/std_descriptors.h"

namespace platform {

namespace {

bool IsClosed(int fd) {
  return fcntl(fd, F_GETFD) == -1 && errno == EBADF;
}

// Opens /dev/null so that it lands on fd, the lowest closed descriptor.
bool Reserve(int fd) {
  const int flags = (fd == 0 ? O_WRONLY : O_RDONLY) | O_CLOEXEC;
  const int got = open("/dev/null", flags);
  if (got == fd) return true;
  if (got >= 0) close(got);
  return false;
}

}  // namespace

bool ReserveStandardDescriptors() {
  // Ascending order matters because open returns the lowest free number: with 0 and 2 closed, 0
  // must be filled first.
  for (int fd = 0; fd <= 2; ++fd) {
    if (IsClosed(fd) && !Reserve(fd)) return false;
  }
  return true;
}

bool IsTerminal(int fd) {
  return isatty(fd) == 1;
}

bool SameFile(int a, int b) {
  struct stat sa;
  struct stat sb;
  if (fstat(a, &sa) != 0 || fstat(b, &sb) != 0) return true;
  // Inode numbers are unique only within a device, so both must match.
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace platform
