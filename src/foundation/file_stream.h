// A Stream on a file of the file system, through the platform file layer.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/stream.h"
#include "platform/file.h"

using platform::OpenMode;

// How an open ended.
enum class OpenStatus : uint8_t {
  kOkay,
  kNotFound,    // no entry of that name (ENOENT)
  kExists,      // OpenMode::kCreateNew on a name that exists (EEXIST)
  kOtherError,  // any other reason; see the errno
};

struct OpenResult {
  OpenStatus status = OpenStatus::kOkay;
  int error = 0;  // errno when the open failed, else 0
  bool ok() const { return status == OpenStatus::kOkay; }
};

class FileStream : public Stream {
 public:
  FileStream() = default;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;
  ~FileStream() override;  // closes the file

  uint32_t Read(void* dst, uint32_t count) override;
  uint32_t Write(const void* src, uint32_t count) override;
  int64_t Seek(int64_t offset, SeekFrom origin) override;
  int64_t GetSize() override;
  void Close() override;
  const uint8_t* Peek(uint32_t& want) override;
  // Reads end at the size the file has now; GetSize reports no more, even
  // when the file grows. Open and Close undo it.
  void FixSize() override;
  // Closes any open file, then opens path with the mode. On failure the
  // stream holds no file and its error is kSystem with the errno.
  virtual OpenResult Open(const char* path, OpenMode mode);

  // Cuts the file to size bytes; the position moves back to size when it
  // was beyond. False, with the error recorded, when the system refuses.
  bool Truncate(int64_t size);

  // Seek from the start that keeps the platform read-ahead: for moves back
  // and forth in a file read earlier and taken as unchanged. New position.
  int64_t SeekKeepingReadAhead(int64_t offset);

  // Size of the window buffer, set before the first read (1024 bytes when
  // never set); false, changing nothing, once the buffer exists or for 0.
  bool SetWindowSize(uint32_t size);
  // Makes the window the size of the open file when that is at most limit
  // bytes, so after one read every move within the file costs no read. The
  // window is emptied; false (window as before) when the file is larger or
  // no memory is left.
  bool HoldWholeFile(uint32_t limit);

  bool HasFile() const { return file_.IsOpen(); }
  // The open file's platform handle (not open when there is none).
  platform::FileHandle& Handle() { return file_; }
  const platform::FileHandle& Handle() const { return file_; }

 private:
  // Moves the platform file pointer to x; on success position = x.
  bool MoveFilePointer(int64_t x);
  // Kind 1 with code; code 0 clears the error state.
  void RecordSystemError(int code);
  // Allocates the window buffer on first use; false when out of memory.
  bool EnsureBuffer();
  // Reads a fresh window at the position; false on a recorded error.
  bool FillWindow();
  // Moves the unread tail to the front and tops up behind it, so a view
  // stays contiguous; false only when the file pointer cannot be moved.
  bool TopUpWindow();

  // count cut so that bytes from offset at on stay below the fixed size.
  uint32_t BelowFixedSize(int64_t at, uint32_t count) const;

  platform::FileHandle file_;  // owns the descriptor and its read-ahead
  int64_t fixedSize_ = -1;     // -1: reads go to the end of the file as it is
};

// Makes the file streams a late reader opens (the -l copies): a seam for
// streams that fail on purpose. The default makes plain ones.
class FileStreams {
 public:
  virtual ~FileStreams() = default;
  // A stream holding no file yet; null when no memory is left.
  virtual std::unique_ptr<FileStream> Make() const;
};
