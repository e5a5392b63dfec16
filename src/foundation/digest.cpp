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

const EVP_MD* Sha256Md() {
  static const FetchedDigest sha256("SHA256");
  return sha256.get();
}

const EVP_MD* Md5Md() {
  static const FetchedDigest md5("MD5");
  return md5.get();
}

bool OneShot(const EVP_MD* md, const void* data, size_t size, uint8_t* out, unsigned expected) {
  unsigned length = 0;
  return md != nullptr && EVP_Digest(data, size, out, &length, md, nullptr) == 1 &&
         length == expected;
}

}  // namespace

bool Sha256(const void* data, size_t size, uint8_t (&out)[kSha256Bytes]) {
  return OneShot(Sha256Md(), data, size, out, kSha256Bytes);
}

bool Md5(const void* data, size_t size, uint8_t (&out)[kMd5Bytes]) {
  return OneShot(Md5Md(), data, size, out, kMd5Bytes);
}

void DigestContext::Free::operator()(EVP_MD_CTX* context) const {
  EVP_MD_CTX_free(context);
}

bool DigestContext::Digest(const EVP_MD* md, const void* data, size_t size, uint8_t* out,
                           unsigned expected) {
  if (md == nullptr) return false;
  if (!context_) context_.reset(EVP_MD_CTX_new());
  unsigned length = 0;
  // Initialising again with the same algorithm keeps the context's state.
  return context_ && EVP_DigestInit_ex(context_.get(), md, nullptr) == 1 &&
         EVP_DigestUpdate(context_.get(), data, size) == 1 &&
         EVP_DigestFinal_ex(context_.get(), out, &length) == 1 && length == expected;
}

bool DigestContext::Sha256(const void* data, size_t size, uint8_t (&out)[kSha256Bytes]) {
  return Digest(Sha256Md(), data, size, out, kSha256Bytes);
}

bool DigestContext::Md5(const void* data, size_t size, uint8_t (&out)[kMd5Bytes]) {
  return Digest(Md5Md(), data, size, out, kMd5Bytes);
}

bool DigestContext::Md5Begin() {
  const EVP_MD* md = Md5Md();
  if (md == nullptr) return false;
  if (!context_) context_.reset(EVP_MD_CTX_new());
  return context_ && EVP_DigestInit_ex(context_.get(), md, nullptr) == 1;
}

bool DigestContext::Update(const void* data, size_t size) {
  return context_ && EVP_DigestUpdate(context_.get(), data, size) == 1;
}

bool DigestContext::Md5End(uint8_t (&out)[kMd5Bytes]) {
  unsigned length = 0;
  return context_ && EVP_DigestFinal_ex(context_.get(), out, &length) == 1 && length == kMd5Bytes;
}

void SetHexDigits(const uint8_t* digest, size_t bytes, bool upperCase, std::string& hex) {
  const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
  hex.resize(2 * bytes);
  for (size_t i = 0; i < bytes; ++i) {
    hex[2 * i] = digits[digest[i] >> 4];
    hex[2 * i + 1] = digits[digest[i] & 15];
  }
}

std::string HexDigits(const uint8_t* digest, size_t bytes, bool upperCase) {
  std::string hex;
  SetHexDigits(digest, bytes, upperCase, hex);
  return hex;
}
