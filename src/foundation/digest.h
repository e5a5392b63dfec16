// Message digests (SHA-256, MD5) from OpenSSL's libcrypto, and hex digits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t kSha256Bytes = 32;
constexpr size_t kMd5Bytes = 16;

// SHA-256 of the size bytes at data into out; false when libcrypto fails.
bool Sha256(const void* data, size_t size, uint8_t (&out)[kSha256Bytes]);
// MD5 of the size bytes at data into out; false when libcrypto fails.
bool Md5(const void* data, size_t size, uint8_t (&out)[kMd5Bytes]);

// The first `bytes` bytes as hex digits, two per byte, high nibble first.
std::string HexDigits(const uint8_t* digest, size_t bytes, bool upperCase);
