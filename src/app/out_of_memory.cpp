#include "app/out_of_memory.h"

#include <unistd.h>

#include <cstdio>
#include <new>

namespace {

constexpr int kRunFailed = 2;
constexpr char kOutOfMemory[] = "sokotwin: out of memory\n";

// Nothing here allocates: the report so far is flushed, the message goes
// straight to the descriptor, and no destructor runs.
[[noreturn]] void EndOutOfMemory() {
  std::fflush(stdout);
  ssize_t ignored = write(STDERR_FILENO, kOutOfMemory, sizeof(kOutOfMemory) - 1);
  (void)ignored;
  _exit(kRunFailed);
}

}  // namespace

void InstallOutOfMemoryHandler() {
  std::set_new_handler(EndOutOfMemory);
}
