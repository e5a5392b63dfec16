// Standard input kept in a temporary file while it is read, so the reader
// and the export copy from it as from any collection file (a pipe can be
// read only once and cannot be moved in).
#pragma once

#include <string>

namespace platform {

class StandardInputCopy {
 public:
  StandardInputCopy() = default;
  StandardInputCopy(const StandardInputCopy&) = delete;
  StandardInputCopy& operator=(const StandardInputCopy&) = delete;
  ~StandardInputCopy();  // removes the file

  // Reads standard input to its end into a new file in $TMPDIR (else
  // /tmp). 0, or the errno of the failed read (the bytes before it are
  // kept) or of the temporary file (then Path() is empty).
  int Take();
  // The temporary file; empty when none could be made.
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace platform
