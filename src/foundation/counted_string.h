// Reference-counted byte strings with copy on write.
#pragma once

#include <atomic>
#include <cstdint>

// One heap block per text, shared between handles:
//
//   +-----------+-----------+-----------+---------------------------+
//   | refs  u32 | cap   u32 | len   u32 | bytes[cap] ... '\0' @len-1 |
//   +-----------+-----------+-----------+---------------------------+
//
// `len` counts the terminating zero. A null handle is the empty string; a
// block of length 1 is the empty string too. A shared block (refs > 1) is
// never written: every change first gives the handle a private block.
// Growth through OpenGap adds 10 bytes plus 10 per full 100 of capacity.
// Blocks come from malloc/realloc/free; a failed allocation leaves the
// string as it was and is reported by a false result.
template <typename Count>
struct CountedBlock {
  Count refs;
  uint32_t capacity;
  uint32_t length;
  char bytes[1];
};

// Count policies: plain increments, or interlocked ones (std::atomic).
struct PlainCount {
  uint32_t value;
};
struct AtomicCount {
  std::atomic<int32_t> value;
};

template <typename Count>
class BasicCountedString {
 public:
  BasicCountedString() = default;
  BasicCountedString(const BasicCountedString& other);  // shares the block
  BasicCountedString(BasicCountedString&& other) noexcept;
  explicit BasicCountedString(const char* text);                   // Assign(text)
  BasicCountedString& operator=(const BasicCountedString& other);  // Share
  BasicCountedString& operator=(BasicCountedString&& other) noexcept;
  ~BasicCountedString();  // Release

  // Drops this handle's reference; the handle becomes null.
  void Release();
  // Releases, then refers to source's block (null stays null).
  BasicCountedString& Share(const BasicCountedString& source);
  // Null or empty text gives the null handle. Keeps the old value on failure.
  void Assign(const char* text);
  // n = -1: up to the first zero byte. n = 0 (or -1 with null): Release.
  void AssignBytes(int32_t n, const char* bytes);
  // Sets the length field to n (terminator included); writes no terminator.
  bool Resize(uint32_t n);
  // A shared block with capacity becomes a private copy of exactly length.
  bool MakeUnique();
  // Inserts n bytes of room at pos (clamped to the length).
  bool OpenGap(uint32_t pos, uint32_t n);
  // Appends n bytes (n = -1: up to the first zero byte).
  bool AppendBytes(int32_t n, const char* bytes);
  bool AppendRepeated(char c, uint32_t n);
  // Primitive removal of n bytes at pos; the terminator counts as a byte.
  bool EraseBytes(uint32_t n, uint32_t pos);
  // Removes up to n characters at pos, never the terminator. Always true.
  bool Erase(uint32_t n, uint32_t pos);
  // Removes trailing blanks, tabs, LF and CR.
  void TrimRight();
  // Byte comparison with a zero-terminated text; null and "" equal empty.
  bool Equals(const char* text) const;
  // Room for n characters; true when the block was enlarged.
  bool Reserve(uint32_t n);

  // Null for the null handle.
  const char* Text() const { return block_ ? block_->bytes : nullptr; }
  char* MutableText() { return block_ ? block_->bytes : nullptr; }
  // Length field (terminator included) and capacity; 0 for the null handle.
  uint32_t Length() const { return block_ ? block_->length : 0; }
  uint32_t Capacity() const { return block_ ? block_->capacity : 0; }
  // Characters in the text (Length - 1, 0 for null or empty).
  uint32_t Size() const { return Length() > 0 ? Length() - 1 : 0; }
  bool IsNull() const { return block_ == nullptr; }
  // Empty: null, or no characters.
  bool IsEmpty() const { return Length() <= 1; }
  // References on the block (0 for null); for tests.
  uint32_t RefCount() const;

 private:
  using Block = CountedBlock<Count>;
  Block* block_ = nullptr;
};

using CountedString = BasicCountedString<PlainCount>;
using AtomicCountedString = BasicCountedString<AtomicCount>;

extern template class BasicCountedString<PlainCount>;
extern template class BasicCountedString<AtomicCount>;
