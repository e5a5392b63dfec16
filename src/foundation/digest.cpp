#include "foundation/digest.h"

#include <new>

// The digests go through libcrypto's own SHA-256 and MD5 calls rather than
// its EVP layer. In this libcrypto an EVP digest frees and allocates its
// algorithm's state on every restart and takes and drops a reference on
// the shared algorithm object (an atomic that every worker thread hits):
// for the short texts of level codes that was over a tenth of the digest's
// cost on one thread and more on many. These calls run the same machine
// code for the blocks, with the state in our own memory. They are marked
// deprecated by OpenSSL 3; this file alone uses them.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/md5.h>
#include <openssl/sha.h>

static_assert(kSha256Bytes == SHA256_DIGEST_LENGTH, "SHA-256 digest size");
static_assert(kMd5Bytes == MD5_DIGEST_LENGTH, "MD5 digest size");

bool Sha256(const void* data, size_t size, uint8_t (&out)[kSha256Bytes]) {
  SHA256_CTX state;
  return SHA256_Init(&state) == 1 && SHA256_Update(&state, data, size) == 1 &&
         SHA256_Final(out, &state) == 1;
}

bool Md5(const void* data, size_t size, uint8_t (&out)[kMd5Bytes]) {
  MD5_CTX state;
  return MD5_Init(&state) == 1 && MD5_Update(&state, data, size) == 1 &&
         MD5_Final(out, &state) == 1;
}

struct DigestContext::State {
  SHA256_CTX sha256;
  MD5_CTX md5;
  bool md5Begun = false;  // md5 holds a digest in pieces not ended yet
};

void DigestContext::Free::operator()(State* state) const {
  delete state;
}

bool DigestContext::Ready() {
  if (!state_) state_.reset(new (std::nothrow) State);
  return state_ != nullptr;
}

bool DigestContext::Sha256(const void* data, size_t size, uint8_t (&out)[kSha256Bytes]) {
  if (!Ready()) return false;
  SHA256_CTX& s = state_->sha256;
  return SHA256_Init(&s) == 1 && SHA256_Update(&s, data, size) == 1 && SHA256_Final(out, &s) == 1;
}

bool DigestContext::Md5(const void* data, size_t size, uint8_t (&out)[kMd5Bytes]) {
  if (!Ready()) return false;
  state_->md5Begun = false;
  MD5_CTX& s = state_->md5;
  return MD5_Init(&s) == 1 && MD5_Update(&s, data, size) == 1 && MD5_Final(out, &s) == 1;
}

bool DigestContext::Md5Begin() {
  if (!Ready()) return false;
  state_->md5Begun = MD5_Init(&state_->md5) == 1;
  return state_->md5Begun;
}

bool DigestContext::Update(const void* data, size_t size) {
  return state_ && state_->md5Begun && MD5_Update(&state_->md5, data, size) == 1;
}

bool DigestContext::Md5End(uint8_t (&out)[kMd5Bytes]) {
  if (!state_ || !state_->md5Begun) return false;
  state_->md5Begun = false;
  return MD5_Final(out, &state_->md5) == 1;
}

void SetHexDigits(const uint8_t* digest, size_t bytes, bool upperCase, std::string& hex) {
  const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
  // Sets the exact length first, so the loop can write by index and a reused string keeps no old
  // digits.
  hex.resize(2 * bytes);
  for (size_t i = 0; i < bytes; ++i) {
    // The high half comes first: 0x3f gives "3f", or "3F" in upper case.
    hex[2 * i] = digits[digest[i] >> 4];
    hex[2 * i + 1] = digits[digest[i] & 15];
  }
}

std::string HexDigits(const uint8_t* digest, size_t bytes, bool upperCase) {
  std::string hex;
  SetHexDigits(digest, bytes, upperCase, hex);
  return hex;
}
