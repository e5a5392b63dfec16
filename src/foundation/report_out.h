// The checked writer every report line goes through: standard output, and
// standard error for the messages that interleave with it.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>

class ProgressLine;

// Writes to one output stream and one error stream (stdout and stderr by
// default) and remembers the first failure of the output stream; failures
// of stderr (as either stream) are not kept, since it holds no result. An
// error line is written only after the pending output has been flushed, so
// the two keep their order.
class ReportOut {
 public:
  explicit ReportOut(FILE* out = stdout, FILE* err = stderr) : out_(out), err_(err) {}
  ReportOut(const ReportOut&) = delete;
  ReportOut& operator=(const ReportOut&) = delete;

  // printf onto the output stream.
  void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // printf of a format whose only conversions are %d and %Nd onto the output
  // stream, through FormatInts (the same text, without printf's parsing).
  template <typename... Ints>
  void PrintInts(const char* format, Ints... values) {
    static_assert(sizeof...(values) >= 1 && sizeof...(values) <= 8, "1 to 8 values");
    const int32_t list[] = {values...};  // braces: no narrowing
    WriteInts(format, list, sizeof...(values));
  }
  // The text as it is onto the output stream.
  void Write(const char* text);
  // size bytes of text onto the output stream (NUL bytes included).
  void Write(const char* text, size_t size);
  // Flushes the output stream, then printf onto the error stream.
  void PrintError(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Flushes both streams.
  void Flush();
  // A progress line that every write erases first (null: none); not owned.
  void SetProgress(ProgressLine* line) { progress_ = line; }

  // errno of the first failed write or flush (EIO when none was set); 0 while all succeeded.
  int FirstError() const { return firstError_; }
  // The stream of that failure, as a message names it ("standard output" or
  // "standard error"); null while all succeeded.
  const char* FailedStream() const { return failedStream_; }

 private:
  void WriteInts(const char* format, const int32_t* values, size_t count);
  void Check(bool ok, const char* stream);
  const char* OutName() const;  // the output stream's name in a message
  FILE* out_;
  FILE* err_;
  ProgressLine* progress_ = nullptr;
  int firstError_ = 0;
  const char* failedStream_ = nullptr;
};
