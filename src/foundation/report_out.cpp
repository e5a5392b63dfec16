#include "foundation/report_out.h"

#include <cerrno>
#include <cstdarg>

namespace {

constexpr char kStandardOutput[] = "standard output";
constexpr char kStandardError[] = "standard error";

}  // namespace

void ReportOut::Check(bool ok, const char* stream) {
  if (ok || firstError_ != 0) return;
  firstError_ = errno != 0 ? errno : EIO;
  failedStream_ = stream;
}

void ReportOut::Print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int written = std::vfprintf(out_, format, args);
  va_end(args);
  Check(written >= 0, kStandardOutput);
}

void ReportOut::Write(const char* text) {
  Check(std::fputs(text, out_) >= 0, kStandardOutput);
}

void ReportOut::PrintError(const char* format, ...) {
  Check(std::fflush(out_) == 0, kStandardOutput);
  va_list args;
  va_start(args, format);
  const int written = std::vfprintf(err_, format, args);
  va_end(args);
  Check(written >= 0, kStandardError);
}

void ReportOut::Flush() {
  Check(std::fflush(out_) == 0, kStandardOutput);
  Check(std::fflush(err_) == 0, kStandardError);
}
