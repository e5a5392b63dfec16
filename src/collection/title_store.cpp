/*
 * Copies texts into a linked list of malloc blocks that never move, so returned pointers hold
 * until the destructor frees the list. Store fills the newest chunk and puts another in front when
 * a text doesn't fit. TakeOver joins two lists without copying.
 */
#include "collection/title_store.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

// A file's first chunk, and the size chunks double to.
constexpr uint32_t kFirstChunk = 1024;
constexpr uint32_t kLargestChunk = 64 * 1024;

}  // namespace

TitleStore::~TitleStore() {
  while (chunks_) {
    Chunk* next = chunks_->next;
    std::free(chunks_);
    chunks_ = next;
  }
}

const char* TitleStore::Store(const char* bytes, uint32_t n) {
  // Keeps n + 1 from wrapping.
  if (n > UINT32_MAX - kLargestChunk) return nullptr;
  if (!chunks_ || size_ - used_ < n + 1) {
    // Sizes double from 1024 up to 65536; a 70000-byte text gets a chunk of 70001, and the next
    // one is at least as large.
    uint32_t size = size_ == 0 ? kFirstChunk : (size_ < kLargestChunk ? size_ * 2 : size_);
    if (size < n + 1) size = n + 1;
    void* block = std::malloc(offsetof(Chunk, bytes) + size);
    if (!block) return nullptr;
    Chunk* chunk = static_cast<Chunk*>(block);
    chunk->next = chunks_;
    chunks_ = chunk;
    size_ = size;
    used_ = 0;
  }
  char* at = chunks_->bytes + used_;
  if (n > 0) std::memcpy(at, bytes, n);
  at[n] = '\0';
  used_ += n + 1;
  return at;
}

void TitleStore::TakeOver(TitleStore& other) {
  if (!other.chunks_) return;
  if (!chunks_) {
    chunks_ = other.chunks_;
    used_ = other.used_;
    size_ = other.size_;
  } else {
    // Behind the newest chunk, so that new texts still go into it.
    Chunk* last = chunks_;
    while (last->next) last = last->next;
    last->next = other.chunks_;
  }
  other.chunks_ = nullptr;
  other.used_ = other.size_ = 0;
}
