// The text titles of one collection's levels, kept in a few large blocks
// so that a level's title costs no allocation of its own.
#pragma once

#include <cstdint>

class TitleStore {
 public:
  TitleStore() = default;
  TitleStore(const TitleStore&) = delete;
  TitleStore& operator=(const TitleStore&) = delete;
  ~TitleStore();

  // A zero-terminated copy of the n bytes at bytes, valid as long as the
  // store; null when no memory is left.
  const char* Store(const char* bytes, uint32_t n);
  // Takes over the texts of other (which ends empty): they stay where they
  // are, valid as long as this store.
  void TakeOver(TitleStore& other);

 private:
  struct Chunk {
    Chunk* next;
    char bytes[1];
  };
  Chunk* chunks_ = nullptr;  // newest first
  uint32_t used_ = 0;        // bytes taken in the newest chunk
  uint32_t size_ = 0;        // bytes of the newest chunk
};
