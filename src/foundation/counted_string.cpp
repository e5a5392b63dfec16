/*
 * Implements strings whose handles share one counted block and part from it only when one of them
 * changes the text. Assigning, appending, trimming and reserving get their room from Resize, which
 * chooses between a new block, a private copy, the same block and realloc; OpenGap puts spare
 * growth on top of it. Because Resize may free or move the block, a source that could lie inside
 * it is copied first. Resize also leaves the terminator to its caller, so the callers write text
 * and zero after it succeeds.
 */
#include "foundation/counted_string.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "foundation/allocation.h"

namespace {

// Count policy primitives: plain integer updates or interlocked ones.
void InitCount(PlainCount& c) {
  c.value = 1;
}
void InitCount(AtomicCount& c) {
  // The block is raw malloc memory, so the atomic has to be constructed in place before its first
  // use.
  new (&c.value) std::atomic<int32_t>(1);
}
void Increment(PlainCount& c) {
  ++c.value;
}
void Increment(AtomicCount& c) {
  // Relaxed order is enough: whoever copies a handle already holds a reference, so the block
  // cannot go away meanwhile.
  c.value.fetch_add(1, std::memory_order_relaxed);
}
// True when the count reached 0 (the caller frees the block).
bool Decrement(PlainCount& c) {
  return --c.value == 0;
}
bool Decrement(AtomicCount& c) {
  // fetch_sub returns the old value, so 1 means this was the last reference. Acquire-release order
  // makes the other holders' earlier accesses happen before the block is freed.
  return c.value.fetch_sub(1, std::memory_order_acq_rel) == 1;
}
uint32_t CountOf(const PlainCount& c) {
  return c.value;
}
uint32_t CountOf(const AtomicCount& c) {
  int32_t v = c.value.load(std::memory_order_acquire);
  return v > 0 ? static_cast<uint32_t>(v) : 0;
}

// Matches AllocateBlock, whose memory comes from malloc and must not go to delete.
struct FreeDeleter {
  void operator()(char* p) const { std::free(p); }
};
using HeapCopy = std::unique_ptr<char, FreeDeleter>;

bool IsTrailingSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Header bytes in front of the text.
template <typename Count>
constexpr size_t HeaderSize() {
  return offsetof(CountedBlock<Count>, bytes);
}

// A fresh private block (count 1) with the given capacity and length.
template <typename Count>
CountedBlock<Count>* NewBlock(uint32_t capacity, uint32_t length) {
  size_t size = HeaderSize<Count>() + capacity;
  // The text starts before the struct's padded end, so a tiny capacity could make the block
  // smaller than the struct; it is raised to the full size.
  if (size < sizeof(CountedBlock<Count>)) size = sizeof(CountedBlock<Count>);
  void* raw = AllocateBlock(size);
  if (!raw) return nullptr;
  auto* block = static_cast<CountedBlock<Count>*>(raw);
  InitCount(block->refs);
  block->capacity = capacity;
  block->length = length;
  return block;
}

// Drops one reference on block; frees it when that was the last one.
template <typename Count>
void DropBlock(CountedBlock<Count>* block) {
  if (block && Decrement(block->refs)) std::free(block);
}

// Non-null when [p, p + n) may overlap block's bytes: a private heap copy of
// those n bytes, so a reallocation cannot pull the source away.
template <typename Count>
bool CopyIfAliased(const CountedBlock<Count>* block, const char* p, uint32_t n, HeapCopy* out) {
  if (!block || !p) return true;
  const char* begin = block->bytes;
  const char* end = begin + block->capacity;
  // Tests against the whole capacity, not just the length. When the ranges are apart, out stays
  // empty and the caller reads from p itself; false means only that the copy could not be
  // allocated.
  if (p >= end || p + n <= begin) return true;
  out->reset(static_cast<char*>(AllocateBlock(n ? n : 1)));
  if (!*out) return false;
  std::memcpy(out->get(), p, n);
  return true;
}

}  // namespace

template <typename Count>
BasicCountedString<Count>::BasicCountedString(const BasicCountedString& other)
    : block_(other.block_) {
  if (block_) Increment(block_->refs);
}

template <typename Count>
BasicCountedString<Count>::BasicCountedString(BasicCountedString&& other) noexcept
    : block_(other.block_) {
  other.block_ = nullptr;
}

template <typename Count>
BasicCountedString<Count>::BasicCountedString(const char* text) {
  Assign(text);
}

template <typename Count>
BasicCountedString<Count>& BasicCountedString<Count>::operator=(const BasicCountedString& other) {
  return Share(other);
}

template <typename Count>
BasicCountedString<Count>& BasicCountedString<Count>::operator=(
    BasicCountedString&& other) noexcept {
  // Without this test a self-move would release the block and leave the handle null.
  if (this != &other) {
    Release();
    block_ = other.block_;
    other.block_ = nullptr;
  }
  return *this;
}

template <typename Count>
BasicCountedString<Count>::~BasicCountedString() {
  Release();
}

template <typename Count>
void BasicCountedString<Count>::Release() {
  DropBlock(block_);
  block_ = nullptr;
}

template <typename Count>
BasicCountedString<Count>& BasicCountedString<Count>::Share(const BasicCountedString& source) {
  Block* shared = source.block_;
  if (shared) Increment(shared->refs);  // before Release, so self-share is safe
  Release();
  block_ = shared;
  return *this;
}

template <typename Count>
void BasicCountedString<Count>::Assign(const char* text) {
  if (!text || !*text) {
    Release();
    return;
  }
  AssignBytes(-1, text);
}

template <typename Count>
void BasicCountedString<Count>::AssignBytes(int32_t n, const char* bytes) {
  if (!bytes || n == 0) {
    Release();
    return;
  }
  size_t count = n < 0 ? std::strlen(bytes) : static_cast<size_t>(n);
  if (count == 0) {
    Release();
    return;
  }
  // size + 1 below must still fit in 32 bits; a longer source leaves the old value in place.
  if (count >= UINT32_MAX) return;
  uint32_t size = static_cast<uint32_t>(count);
  HeapCopy copy;
  if (!CopyIfAliased(block_, bytes, size, &copy)) return;
  const char* src = copy ? copy.get() : bytes;
  // On success the block is private and holds size + 1 bytes, so writing to it cannot reach
  // another handle.
  if (!Resize(size + 1)) return;
  std::memcpy(block_->bytes, src, size);
  block_->bytes[size] = '\0';
}

template <typename Count>
bool BasicCountedString<Count>::Resize(uint32_t n) {
  if (n == 0) {
    Release();
    return true;
  }
  if (!block_) {
    block_ = NewBlock<Count>(n, n);
    return block_ != nullptr;
  }
  // A shared block is left alone even when it has room. The private copy gets exactly n bytes of
  // capacity and takes over the smaller of n and the old length; bytes beyond that are not set.
  if (CountOf(block_->refs) > 1) {
    Block* fresh = NewBlock<Count>(n, n);
    if (!fresh) return false;
    std::memcpy(fresh->bytes, block_->bytes, n < block_->length ? n : block_->length);
    DropBlock(block_);
    block_ = fresh;
    return true;
  }
  // Shrinking, or growing within the capacity, only changes the length field; the capacity is kept
  // for later appends.
  if (block_->length >= n || block_->capacity >= n) {
    block_->length = n;
    return true;
  }
  void* grown = ReallocateBlock(static_cast<void*>(block_), HeaderSize<Count>() + n);
  if (!grown) return false;
  block_ = static_cast<Block*>(grown);
  InitCount(block_->refs);  // private: the count was 1
  block_->capacity = n;
  block_->length = n;
  return true;
}

template <typename Count>
bool BasicCountedString<Count>::MakeUnique() {
  // A handle that is already alone keeps its block, spare capacity included.
  if (!block_ || CountOf(block_->refs) <= 1 || block_->capacity == 0) return true;
  Block* fresh = NewBlock<Count>(block_->length, block_->length);
  if (!fresh) return false;
  std::memcpy(fresh->bytes, block_->bytes, block_->length);
  DropBlock(block_);
  block_ = fresh;
  return true;
}

template <typename Count>
bool BasicCountedString<Count>::OpenGap(uint32_t pos, uint32_t n) {
  uint32_t oldLength = Length();
  if (pos > oldLength) pos = oldLength;
  uint32_t tail = oldLength - pos;
  uint64_t needed = uint64_t{oldLength} + n;
  if (needed > UINT32_MAX) return false;
  // With a full block of capacity 250 and n = 5, needed is 255 and reserve is 255 + 20 + 10 = 285.
  // This Resize is only for the capacity, so the length is put back afterwards. If the reserve
  // cannot be had, the exact request below still gets its try. A null handle skips the reserve and
  // is allocated exactly.
  if (block_ && needed > block_->capacity) {
    uint64_t reserve = needed + 10 * uint64_t{block_->capacity / 100} + 10;
    if (reserve <= UINT32_MAX && Resize(static_cast<uint32_t>(reserve))) {
      block_->length = oldLength;
    }
  }
  if (!Resize(static_cast<uint32_t>(needed))) return false;
  // The tail moves up by n and may overlap its old place, hence memmove. The gap keeps whatever
  // bytes were there until the caller fills it.
  if (tail > 0 && n > 0) std::memmove(block_->bytes + pos + n, block_->bytes + pos, tail);
  return true;
}

template <typename Count>
bool BasicCountedString<Count>::AppendBytes(int32_t n, const char* bytes) {
  if (n == 0 || (n < 0 && !bytes)) return true;
  if (!bytes) return false;
  size_t count = n < 0 ? std::strlen(bytes) : static_cast<size_t>(n);
  if (count == 0) return true;
  if (count >= UINT32_MAX) return false;
  uint32_t size = static_cast<uint32_t>(count);
  // The length never exceeds the capacity, so the subtraction cannot wrap. The old terminator is
  // overwritten, so size more bytes are enough for text and new zero.
  if (block_ && block_->length > 0 && size <= block_->capacity - block_->length &&
      CountOf(block_->refs) <= 1 &&
      (bytes + size <= block_->bytes || bytes >= block_->bytes + block_->capacity)) {
    // Private, with room, source elsewhere: the bytes go straight behind the text.
    char* at = block_->bytes + block_->length - 1;
    std::memcpy(at, bytes, size);
    at[size] = '\0';
    block_->length += size;
    return true;
  }
  HeapCopy copy;
  if (!CopyIfAliased(block_, bytes, size, &copy)) return false;
  const char* src = copy ? copy.get() : bytes;
  uint32_t oldLength = Length();
  // A block without a terminator (left by EraseBytes) is taken as null here.
  bool fresh = oldLength == 0;
  // An empty handle needs one byte more for its terminator; otherwise the length already counts
  // one. Adding "de" to "abc" (length 4) opens 2 bytes at 4, then writes "de" at 3 and the zero at
  // 5.
  if (!(fresh ? OpenGap(0, size + 1) : OpenGap(oldLength, size))) return false;
  uint32_t at = fresh ? 0 : oldLength - 1;
  std::memcpy(block_->bytes + at, src, size);
  block_->bytes[at + size] = '\0';
  return true;
}

template <typename Count>
bool BasicCountedString<Count>::AppendRepeated(char c, uint32_t n) {
  if (n == 0) return true;
  // n + 1 would wrap to 0 in the case without old text.
  if (n == UINT32_MAX) return false;
  uint32_t oldLength = Length();
  bool fresh = oldLength == 0;
  if (!(fresh ? OpenGap(0, n + 1) : OpenGap(oldLength, n))) return false;
  uint32_t at = fresh ? 0 : oldLength - 1;
  std::memset(block_->bytes + at, c, n);
  block_->bytes[at + n] = '\0';
  return true;
}

template <typename Count>
bool BasicCountedString<Count>::EraseBytes(uint32_t n, uint32_t pos) {
  if (!block_ || n == 0 || pos >= block_->length) return true;
  uint32_t length = block_->length;
  // The sum is taken in 64 bits so that a huge n cannot wrap past the test; n is then cut to what
  // lies behind pos.
  if (uint64_t{pos} + n > length) n = length - pos;
  uint32_t after = length - pos - n;
  if (CountOf(block_->refs) <= 1) {
    std::memmove(block_->bytes + pos, block_->bytes + pos + n, after);
    block_->length = length - n;
    return true;
  }
  // The shared case builds the shortened text straight into a new block, so the removed bytes are
  // never copied. Spare capacity is carried over.
  uint32_t capacity = block_->capacity - n;
  if (capacity == 0) return false;
  Block* fresh = NewBlock<Count>(capacity, length - n);
  if (!fresh) return false;
  std::memcpy(fresh->bytes, block_->bytes, pos);
  std::memcpy(fresh->bytes + pos, block_->bytes + pos + n, after);
  DropBlock(block_);
  block_ = fresh;
  return true;
}

template <typename Count>
bool BasicCountedString<Count>::Erase(uint32_t n, uint32_t pos) {
  uint32_t length = Length();
  // Nothing happens when pos is at the terminator or behind it. Below, room counts the characters
  // from pos up to the terminator: for "abcdef" (length 7) and pos 3 it is 3.
  if (!block_ || n == 0 || uint64_t{pos} + 1 >= length) return true;
  uint32_t room = length - pos - 1;
  EraseBytes(n < room ? n : room, pos);
  return true;
}

template <typename Count>
void BasicCountedString<Count>::TrimRight() {
  uint32_t chars = Size();
  uint32_t k = chars;
  while (k > 0 && IsTrailingSpace(block_->bytes[k - 1])) --k;
  // Text without trailing blanks is not resized, so a shared block stays shared. Otherwise Resize
  // makes the block private before the zero is written. All-blank text ends with k = 0 and a block
  // of length 1, not a null handle.
  if (k < chars && Resize(k + 1)) block_->bytes[k] = '\0';
}

template <typename Count>
bool BasicCountedString<Count>::Equals(const char* text) const {
  bool textEmpty = !text || !*text;
  if (!block_) return textEmpty;
  if (textEmpty) return block_->length == 1;
  uint32_t i = 0;
  // Stops at the first zero both sides have in common, so bytes behind an embedded zero are not
  // compared.
  for (; i < block_->length; ++i) {
    if (block_->bytes[i] != text[i]) return false;
    if (text[i] == '\0') return true;
  }
  return text[i] == '\0';  // a block without terminator ends at its length
}

template <typename Count>
bool BasicCountedString<Count>::Reserve(uint32_t n) {
  if (n == 0 || n == UINT32_MAX) return false;
  bool enlarged = false;
  // Resize sets the length to n + 1 as well, so the old length is restored and the text stays the
  // same. With enough room already there, nothing is resized and the result is false.
  if (Capacity() < n + 1) {
    uint32_t oldLength = Length();
    if (Resize(n + 1)) {
      block_->length = oldLength;
      enlarged = true;
    }
  }
  // A block that was just made for a null handle has length 0 and gets a terminator here. A shared
  // one must not be written, so the handle lets go of it instead.
  if (block_ && block_->length == 0) {
    if (block_->capacity == 0 || CountOf(block_->refs) > 1) {
      Release();
    } else {
      block_->bytes[0] = '\0';
      block_->length = 1;
    }
  }
  return enlarged;
}

template <typename Count>
uint32_t BasicCountedString<Count>::RefCount() const {
  return block_ ? CountOf(block_->refs) : 0;
}

// The member bodies are visible only in this file, so a further count policy needs its own line
// here.
template class BasicCountedString<PlainCount>;
template class BasicCountedString<AtomicCount>;
