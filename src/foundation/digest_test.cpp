#include "foundation/digest.h"

#include <gtest/gtest.h>

#include <string>

// The published test vectors of both digests (FIPS 180-2, RFC 1321).
TEST(Digest, KnownVectors) {
  uint8_t sha[kSha256Bytes];
  uint8_t md5[kMd5Bytes];
  ASSERT_TRUE(Sha256("abc", 3, sha));
  EXPECT_EQ(HexDigits(sha, kSha256Bytes, false),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  ASSERT_TRUE(Sha256("", 0, sha));
  EXPECT_EQ(HexDigits(sha, 4, false), "e3b0c442");
  const std::string text = "message digest";
  ASSERT_TRUE(Md5(text.data(), text.size(), md5));
  EXPECT_EQ(HexDigits(md5, kMd5Bytes, true), "F96B697D7CB7938D525A2F31AAF161D0");
}
