#include "foundation/report_out.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "foundation/int_format.h"
#include "foundation/progress_line.h"

namespace {

constexpr char kStandardOutput[] = "standard output";
constexpr char kStandardError[] = "standard error";

}  // namespace

void ReportOut::Check(bool ok, const char* stream) {
  // Standard error holds progress and reasons only: a write there that fails
  // never stops the run nor changes its status.
  if (ok || firstError_ != 0 || stream == kStandardError) return;
  firstError_ = errno != 0 ? errno : EIO;
  failedStream_ = stream;
}

const char* ReportOut::OutName() const {
  return out_ == err_ ? kStandardError : kStandardOutput;
}

void ReportOut::Print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  if (progress_ != nullptr) progress_->Erase();
  const int written = std::vfprintf(out_, format, args);
  va_end(args);
  Check(written >= 0, OutName());
}

void ReportOut::WriteInts(const char* format, const int32_t* values, size_t count) {
  char line[256];
  const int length = FormatInts(format, values, count, line, sizeof line);
  if (length < 0) {
    // Not a format FormatInts makes (a longer line): printf makes it (count
    // is at most 8; printf ignores the values the format does not use).
    int32_t v[8] = {};
    for (size_t i = 0; i < count && i < 8; ++i) v[i] = values[i];
    Print(format, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    return;
  }
  if (progress_ != nullptr) progress_->Erase();
  const size_t n = static_cast<size_t>(length);
  Check(std::fwrite(line, 1, n, out_) == n, OutName());
}

void ReportOut::Write(const char* text) {
  if (progress_ != nullptr) progress_->Erase();
  Check(std::fputs(text, out_) >= 0, OutName());
}

void ReportOut::Write(const char* text, size_t size) {
  if (progress_ != nullptr) progress_->Erase();
  Check(std::fwrite(text, 1, size, out_) == size, OutName());
}

void ReportOut::PrintError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  if (progress_ != nullptr) progress_->Erase();
  Check(std::fflush(out_) == 0, OutName());
  const int written = std::vfprintf(err_, format, args);
  va_end(args);
  Check(written >= 0, kStandardError);
}

void ReportOut::Flush() {
  Check(std::fflush(out_) == 0, OutName());
  Check(std::fflush(err_) == 0, kStandardError);
}
