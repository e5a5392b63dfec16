// Platform file layer used only by KFileStream. Paths may use '\' or '/';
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

// Creation dispositions (the open-mode creation value divided by 0x100).
constexpr uint32_t kDispCreateNew = 1;
constexpr uint32_t kDispCreateAlways = 2;
constexpr uint32_t kDispOpenExisting = 3;
constexpr uint32_t kDispOpenAlways = 4;
constexpr uint32_t kDispTruncateExisting = 5;

// access: 1 read, 2 write, 3 both. Refuses (ENOTSUP-like errno) anything
// that is not a regular file, and never blocks on a pipe or device.
// Returns a handle that is not open and sets *error (errno) on failure.
FileHandle OpenFile(const char* path, uint32_t access, uint32_t disposition, int* error);
// Reads up to count bytes at offset; bytes read, or -1 with *error. Served
// from a 64 KiB read-ahead per handle: a file costs one read per 64 KiB.
int64_t ReadAt(FileHandle& file, int64_t offset, void* dst, uint32_t count, int* error);
// Writes count bytes at offset (dropping the read-ahead); bytes written, or
// -1 with *error.
int64_t WriteAt(FileHandle& file, int64_t offset, const void* src, uint32_t count, int* error);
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
