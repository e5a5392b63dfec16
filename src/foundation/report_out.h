// The checked writer every report line goes through: standard output, and
// standard error for the messages that interleave with it.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

class ReportOut;

// Text written through a recording ReportOut, kept in order with the stream
// each part went to, to be written through another writer later (a file
// read ahead of the report keeps its reader's reports here).
class ReportLog {
 public:
  void Add(bool toError, const char* text, size_t length);
  // Writes every part through out, in order: output parts with Write, error
  // parts with PrintError.
  void ReplayTo(ReportOut& out) const;
  bool Empty() const { return parts_.empty(); }

 private:
  struct Part {
    size_t end;  // one past its last byte in text_
    bool toError;
  };
  std::string text_;  // each part ended by a NUL
  std::vector<Part> parts_;
};

// Writes to one output stream and one error stream (stdout and stderr by
// default) and remembers the first failure of the output stream; failures
// of stderr (as either stream) are not kept, since it holds no result. An
// error line is written only after the pending output has been flushed, so
// the two keep their order.
class ReportOut {
 public:
  explicit ReportOut(FILE* out = stdout, FILE* err = stderr) : out_(out), err_(err) {}
  // A writer that only records, into log (which must outlive it); it never fails.
  explicit ReportOut(ReportLog& log) : out_(nullptr), err_(nullptr), log_(&log) {}
  ReportOut(const ReportOut&) = delete;
  ReportOut& operator=(const ReportOut&) = delete;

  // printf onto the output stream.
  void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // The text as it is onto the output stream.
  void Write(const char* text);
  // Flushes the output stream, then printf onto the error stream.
  void PrintError(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Flushes both streams.
  void Flush();

  // errno of the first failed write or flush (EIO when none was set); 0 while all succeeded.
  int FirstError() const { return firstError_; }
  // The stream of that failure, as a message names it ("standard output" or
  // "standard error"); null while all succeeded.
  const char* FailedStream() const { return failedStream_; }

 private:
  void Check(bool ok, const char* stream);
  void Record(bool toError, const char* format, va_list args);
  const char* OutName() const;  // the output stream's name in a message
  FILE* out_;
  FILE* err_;
  ReportLog* log_ = nullptr;
  int firstError_ = 0;
  const char* failedStream_ = nullptr;
};
