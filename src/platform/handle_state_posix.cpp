/*
 * Keeps one HandleState per descriptor in a table indexed by the descriptor number: attaching
 * fills a slot, looking up reads it, detaching empties it. The table takes no lock of its own.
 */
#include "platform/handle_state_posix.h"

#include <new>
#include <vector>

namespace platform {

namespace {

// Indexed by descriptor; descriptors are small and reused lowest first.
std::vector<std::unique_ptr<HandleState>>& Table() {
  static std::vector<std::unique_ptr<HandleState>> table;
  return table;
}

}  // namespace

HandleState* StateOf(int fd) {
  std::vector<std::unique_ptr<HandleState>>& table = Table();
  if (fd < 0 || static_cast<size_t>(fd) >= table.size()) return nullptr;
  return table[static_cast<size_t>(fd)].get();
}

HandleState* AttachState(int fd) {
  if (fd < 0) return nullptr;
  std::vector<std::unique_ptr<HandleState>>& table = Table();
  // Descriptor 5 on an empty table makes six slots, 0 to 4 null. Slots hold pointers, so growing
  // the table leaves the addresses of earlier states valid.
  if (static_cast<size_t>(fd) >= table.size()) table.resize(static_cast<size_t>(fd) + 1);
  table[static_cast<size_t>(fd)].reset(new (std::nothrow) HandleState);
  return table[static_cast<size_t>(fd)].get();
}

void DetachState(int fd) {
  std::vector<std::unique_ptr<HandleState>>& table = Table();
  if (fd >= 0 && static_cast<size_t>(fd) < table.size()) table[static_cast<size_t>(fd)].reset();
}

}  // namespace platform
