// The export file of a run (-u -U -l): created new, or taken over when it
// is an empty regular file; written through a buffer with CR LF line ends.
// The first failed write or close is kept and every write after it dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/counted_string.h"
#include "foundation/export_file.h"
#include "foundation/file_stream.h"
#include "foundation/report_out.h"
#include "foundation/source_lines.h"

// An existing file is taken over only when it is a regular file from which
// reading yields no byte; files on proc and sysfs are never taken. The file
// is held with an exclusive lock (flock) from its creation or take-over
// until Finish, so two runs never write one export file: a file another
// run holds is refused.
class ExportWriter : public LineTarget {
 public:
  // Creates the export file, or reuses an existing empty one. On failure
  // prints "Can not create <%s>!\n" and the reason through messages (its
  // error stream); Ready() stays false.
  ExportWriter(const char* path, ReportOut& messages);
  ExportWriter(const ExportWriter&) = delete;
  ExportWriter& operator=(const ExportWriter&) = delete;
  ~ExportWriter() override;  // Finish

  bool Ready() const { return ready_; }
  // Writes the text and one "\r\n".
  void PutLine(const char* text, uint32_t size) override;
  void WriteLine(AtomicCountedString line);
  // Writes the bytes as they are (lines already ended).
  void WriteText(const std::string& text) { WriteBytes(text.data(), text.size()); }
  void WriteBytes(const char* bytes, size_t size);
  // Writes count times "\r\n".
  void WriteLineEnds(uint32_t count);
  // Writes out the buffered bytes, then closes the export file (once).
  // False when a write or the close of the export file ever failed.
  bool Finish();

  // The bytes written so far, buffered ones included: a mark to cut back to.
  int64_t Mark() { return output_.GetPosition() + buffered_; }
  // Takes back every byte written after mark (from Mark), so that a level
  // that could not be copied whole leaves no part behind. A failure to cut
  // the file is kept as the first error (the export is then no longer right).
  void CutBackTo(int64_t mark);

  // errno of the first failed write or close of the export file; 0: none.
  int FirstError() const { return firstError_; }

 private:
  // Appends count bytes to the buffer, writing it out whenever it is full.
  void Put(const char* bytes, uint32_t count);
  // Writes out the buffered bytes; keeps the first failure.
  void WriteBuffer();
  // Writes count bytes at once; keeps the first failure.
  void WriteThrough(const char* bytes, uint32_t count);

  // Bytes not written yet: buffer_[0, buffered_) of kBufferSize.
  static constexpr uint32_t kBufferSize = 64 * 1024;
  FileStream output_;
  std::unique_ptr<char[]> buffer_;
  uint32_t buffered_ = 0;
  int firstError_ = 0;
  bool ready_ = false;
};
