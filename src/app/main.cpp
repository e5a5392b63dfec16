#include <unistd.h>

#include <cstdio>

#include "app/entry.h"
#include "app/out_of_memory.h"
#include "platform/file_size_signal.h"
#include "platform/large_blocks.h"
#include "platform/std_descriptors.h"

namespace {

// Standard output in writes of this size, not stdio's default of the file
// system's block (4 KiB for pipes and most files): a JSON report of a large
// archive is hundreds of megabytes.
constexpr size_t kOutputBuffer = size_t{64} << 10;

// Where standard error reaches the same file (2>&1, or both to one pipe),
// the default stays: its lines land among standard output's where stdio's
// buffer leaves them, as they always have. A terminal stays line-buffered.
// Before any output; the buffer lives as long as the stream.
void WidenOutputBuffer() {
  static char buffer[kOutputBuffer];
  if (platform::IsTerminal(STDOUT_FILENO) || platform::SameFile(STDOUT_FILENO, STDERR_FILENO)) {
    return;
  }
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
}

}  // namespace

int main(int argc, char** argv) {
  if (!platform::ReserveStandardDescriptors()) return 1;
  WidenOutputBuffer();
  InstallOutOfMemoryHandler();
  platform::IgnoreFileSizeSignal();
  platform::ReturnLargeBlocksToSystem();
  platform::GrowHeapsInLargeSteps();
  return RunMain(argc, argv);
}
