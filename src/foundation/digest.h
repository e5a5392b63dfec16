// Message digests (SHA-256, MD5) from OpenSSL's libcrypto, and hex digits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

constexpr size_t kSha256Bytes = 32;
constexpr size_t kMd5Bytes = 16;

// SHA-256 of the size bytes at data into out; false when libcrypto fails.
bool Sha256(const void* data, size_t size, uint8_t (&out)[kSha256Bytes]);
// MD5 of the size bytes at data into out; false when libcrypto fails.
bool Md5(const void* data, size_t size, uint8_t (&out)[kMd5Bytes]);

// The digests above in state made on first use and kept: a digest then
// costs no allocation or shared counter. One thread at a time.
class DigestContext {
 public:
  bool Sha256(const void* data, size_t size, uint8_t (&out)[kSha256Bytes]);
  bool Md5(const void* data, size_t size, uint8_t (&out)[kMd5Bytes]);
  // An MD5 of bytes given in pieces: Md5Begin, Update for each piece in
  // order, then Md5End; the digest equals Md5 of the pieces joined. False
  // when libcrypto fails (the digest is then not to be used).
  bool Md5Begin();
  bool Update(const void* data, size_t size);
  bool Md5End(uint8_t (&out)[kMd5Bytes]);

 private:
  struct State;  // both algorithms' state (digest.cpp)
  struct Free {
    void operator()(State* state) const;
  };
  bool Ready();  // state_ made; false when memory runs out
  std::unique_ptr<State, Free> state_;
};

// The first `bytes` bytes as hex digits, two per byte, high nibble first.
std::string HexDigits(const uint8_t* digest, size_t bytes, bool upperCase);
// HexDigits into hex, reusing its storage.
void SetHexDigits(const uint8_t* digest, size_t bytes, bool upperCase, std::string& hex);
