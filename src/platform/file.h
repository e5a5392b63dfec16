// Platform file layer used only by FileStream. Paths may use '\' or '/';
// '\' becomes '/' here before the operating system sees the path.
#pragma once

#include <cstdint>
#include <string>

#include "platform/handle_state.h"

namespace platform {

// An open file: the system's descriptor and its HandleState. Movable, not
// copyable; closes a file still open when destroyed (CloseFile reports errors).
class FileHandle {
 public:
  FileHandle() = default;
  FileHandle(FileHandle&& other) noexcept;
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle();

  bool IsOpen() const { return fd != -1; }

  int fd = -1;  // -1: no file
  HandleState state;
};

// The ways the program opens a file.
enum class OpenMode : uint8_t {
  kReadExisting,   // read a file that exists (collections, the copy source)
  kWriteExisting,  // write a file that exists (an empty export file taken over)
  kCreateNew,      // write a file made now; fails with EEXIST when the name exists
};

// Refuses anything that is not a regular file (EISDIR for a folder, ENXIO
// otherwise), and never blocks on a pipe or device; a new file gets 0666
// less the umask. Returns a handle that is not open and sets *error (errno)
// on failure.
FileHandle OpenFile(const char* path, OpenMode mode, int* error);
// Reads up to count bytes at offset; bytes read, or -1 with *error. Served
// from a 64 KiB read-ahead per handle: a file costs one read per 64 KiB.
int64_t ReadAt(FileHandle& file, int64_t offset, void* dst, uint32_t count, int* error);
// Writes count bytes at offset (dropping the read-ahead); bytes written, or
// -1 with *error.
int64_t WriteAt(FileHandle& file, int64_t offset, const void* src, uint32_t count, int* error);
// Cuts the file to size bytes (dropping the read-ahead); false with *error
// when the system refuses.
bool TruncateFile(FileHandle& file, int64_t size, int* error);
// Size in bytes, or -1 with *error. Learned at the open and kept by this
// handle's reads and writes: a read that ends early sets it to where the
// file ended, data behind it raises it. Costs no system call.
int64_t FileSize(FileHandle& file, int* error);
// Forgets the read-ahead, so the next read sees the file as it is now.
void DropReadAhead(FileHandle& file);
// Closes the file; the handle is no longer open afterwards, even on an
// error. True on success; otherwise *error is set.
bool CloseFile(FileHandle& file, int* error);

// True when the open file lies on a proc or sysfs file system: its files
// report a size of 0 yet hold data, and writes to them act on the system.
bool OnPseudoFileSystem(const FileHandle& file);

// Takes an exclusive advisory lock (flock) on the open file without
// waiting; it lasts until the file is closed. False only when another open
// of the file holds a lock; a file system without such locks gives true.
bool TryLockExclusive(const FileHandle& file);

// Device and inode of the file a path names (links followed); false when
// it cannot be read. Lets the walk recognise the export file.
bool FileIdentity(const char* path, uint64_t* device, uint64_t* inode);

// The size of the regular file a path names (links followed); false for
// anything else (a pipe, a device, a folder) or when it cannot be read.
bool RegularFileSize(const char* path, int64_t* size);

// What fstat tells of an open file: whether a path still names it and the
// stamps that change when its bytes do.
struct FileStamp {
  bool linked = false;  // false: deleted, or replaced by a rename over it
  int64_t size = -1;
  int64_t modifiedNs = 0;
  int64_t changedNs = 0;
  bool operator==(const FileStamp& o) const {
    return linked == o.linked && size == o.size && modifiedNs == o.modifiedNs &&
           changedNs == o.changedNs;
  }
};
// The stamp of the open file (one fstat, no path lookup); false when it
// cannot be read.
bool StampOf(const FileHandle& file, FileStamp* stamp);

// Turns every '\' into '/' (the only place where that happens); null gives "".
std::string NativePath(const char* path);

}  // namespace platform
