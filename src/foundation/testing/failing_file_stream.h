// Test support: a file stream whose reads fail (EIO) once they reach a
// given offset of the file, as a disk that cannot give a block back would,
// and the FileStreams that makes such streams.
#pragma once

#include <errno.h>

#include <atomic>
#include <cstdint>
#include <memory>

#include "foundation/file_stream.h"

class FailingFileStream : public FileStream {
 public:
  explicit FailingFileStream(int64_t failAt) : failAt_(failAt) {}

  const uint8_t* Peek(uint32_t& want) override {
    if (GetPosition() >= failAt_) return Fail(want);
    const uint8_t* p = FileStream::Peek(want);
    if (p != nullptr && GetPosition() + want > failAt_) {
      want = static_cast<uint32_t>(failAt_ - GetPosition());
    }
    return p;
  }
  uint32_t Read(void* dst, uint32_t count) override {
    if (GetPosition() >= failAt_) {
      Fail(count);
      return 0;
    }
    if (GetPosition() + count > failAt_) count = static_cast<uint32_t>(failAt_ - GetPosition());
    return FileStream::Read(dst, count);
  }

 private:
  const uint8_t* Fail(uint32_t& want) {
    want = 0;
    SetError(StreamError::kSystem, EIO);
    return nullptr;
  }
  int64_t failAt_;
};

// Makes streams that fail at failAt (the offset of any file they open),
// after the first `sound` streams, which never fail.
class FailingFileStreams : public FileStreams {
 public:
  explicit FailingFileStreams(int64_t failAt, int sound = 0) : failAt_(failAt), sound_(sound) {}
  std::unique_ptr<FileStream> Make() const override {
    if (made_++ < sound_) return std::unique_ptr<FileStream>(new FileStream);
    return std::unique_ptr<FileStream>(new FailingFileStream(failAt_));
  }

 private:
  int64_t failAt_;
  int sound_;
  mutable std::atomic<int> made_{0};
};
