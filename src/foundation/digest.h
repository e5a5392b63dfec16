// Message digests (SHA-256, MD5) from OpenSSL's libcrypto, and hex digits.
#pragma once

#include <openssl/types.h>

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

// The digests above in one libcrypto context made on first use and kept,
// which saves its set-up per digest. One thread at a time.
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
  struct Free {
    void operator()(EVP_MD_CTX* context) const;
  };
  bool Digest(const EVP_MD* md, const void* data, size_t size, uint8_t* out, unsigned expected);
  std::unique_ptr<EVP_MD_CTX, Free> context_;
};

// The first `bytes` bytes as hex digits, two per byte, high nibble first.
std::string HexDigits(const uint8_t* digest, size_t bytes, bool upperCase);
// HexDigits into hex, reusing its storage.
void SetHexDigits(const uint8_t* digest, size_t bytes, bool upperCase, std::string& hex);
