#include "foundation/digest.h"

#include <openssl/evp.h>

namespace {

// An algorithm fetched from libcrypto once (a fetch per call would double
// the cost of a short digest); never changed afterwards, freed at exit.
class FetchedDigest {
 public:
  explicit FetchedDigest(const char* name) : md_(EVP_MD_fetch(nullptr, name, nullptr)) {}
  ~FetchedDigest() { EVP_MD_free(md_); }
  FetchedDigest(const FetchedDigest&) = delete;
  FetchedDigest& operator=(const FetchedDigest&) = delete;
  const EVP_MD* get() const { return md_; }

 private:
  EVP_MD* md_;
};

bool Digest(const EVP_MD* md, const void* data, size_t size, uint8_t* out, unsigned expected) {
  unsigned length = 0;
  return md != nullptr && EVP_Digest(data, size, out, &length, md, nullptr) == 1 &&
         length == expected;
}

}  // namespace

bool Sha256(const void* data, size_t size, uint8_t (&out)[kSha256Bytes]) {
  static const FetchedDigest sha256("SHA256");
  return Digest(sha256.get(), data, size, out, kSha256Bytes);
}

bool Md5(const void* data, size_t size, uint8_t (&out)[kMd5Bytes]) {
  static const FetchedDigest md5("MD5");
  return Digest(md5.get(), data, size, out, kMd5Bytes);
}

std::string HexDigits(const uint8_t* digest, size_t bytes, bool upperCase) {
  const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string hex(2 * bytes, '0');
  for (size_t i = 0; i < bytes; ++i) {
    hex[2 * i] = digits[digest[i] >> 4];
    hex[2 * i + 1] = digits[digest[i] & 15];
  }
  return hex;
}
