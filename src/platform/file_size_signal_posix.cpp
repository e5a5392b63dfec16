/*
 * Sets the signal's disposition for the whole process, so all threads share it.
 */
#include <csignal>

#include "platform/file_size_signal.h"

namespace platform {

void IgnoreFileSizeSignal() {
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace platform
