/*
 * Drains standard input block by block into a file made by mkstemp, whose name stays in the object
 * until the destructor unlinks it.
 */
#include <errno.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <new>

#include "platform/standard_input.h"

namespace platform {

namespace {

// Writes all count bytes; 0 or errno.
int WriteAll(int fd, const char* bytes, size_t count) {
  while (count > 0) {
    const ssize_t n = write(fd, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes sets no errno and would repeat forever, so it ends as EIO.
    if (n <= 0) return n < 0 ? errno : EIO;
    bytes += n;
    count -= static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace

StandardInputCopy::~StandardInputCopy() {
  if (!path_.empty()) unlink(path_.c_str());
}

int StandardInputCopy::Take() {
  const char* folder = getenv("TMPDIR");
  std::string pattern = folder != nullptr && *folder != '\0' ? folder : "/tmp";
  pattern += "/sokotwin-stdin-XXXXXX";
  const int fd = mkstemp(&pattern[0]);
  if (fd < 0) return errno;
  // Kept as soon as the file exists, so the destructor removes it even when a later step fails.
  path_ = pattern;
  constexpr size_t kBlock = 64 * 1024;
  std::unique_ptr<char[]> block(new (std::nothrow) char[kBlock]);
  int error = block ? 0 : ENOMEM;
  while (error == 0) {
    const ssize_t n = read(STDIN_FILENO, block.get(), kBlock);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    error = WriteAll(fd, block.get(), static_cast<size_t>(n));
  }
  // An earlier read or write error outranks one from close.
  if (close(fd) != 0 && error == 0) error = errno;
  return error;
}

}  // namespace platform
