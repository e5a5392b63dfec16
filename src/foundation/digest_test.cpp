#include "foundation/digest.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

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

// One context kept across digests, the two algorithms taking turns, gives
// the vectors every time; SetHexDigits overwrites a longer string.
TEST(Digest, ContextReusedAcrossAlgorithms) {
  DigestContext context;
  uint8_t sha[kSha256Bytes];
  uint8_t md5[kMd5Bytes];
  std::string hex = "left over from an earlier, longer code";
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(context.Sha256("abc", 3, sha));
    SetHexDigits(sha, 4, false, hex);
    EXPECT_EQ(hex, "ba7816bf");
    ASSERT_TRUE(context.Md5("message digest", 14, md5));
    SetHexDigits(md5, kMd5Bytes, true, hex);
    EXPECT_EQ(hex, "F96B697D7CB7938D525A2F31AAF161D0");
    ASSERT_TRUE(context.Sha256("", 0, sha));
    EXPECT_EQ(HexDigits(sha, 4, false), "e3b0c442");
    // The same MD5 in pieces, one of them empty.
    ASSERT_TRUE(context.Md5Begin() && context.Update("mess", 4) && context.Update("", 0) &&
                context.Update("age digest", 10) && context.Md5End(md5));
    EXPECT_EQ(HexDigits(md5, kMd5Bytes, true), "F96B697D7CB7938D525A2F31AAF161D0");
  }
}

// The digests equal libcrypto's one-shot EVP digests at every size around
// the 64-byte block edges (where the final padding takes one block or two),
// whole and, for MD5, in two pieces split at every place.
TEST(Digest, EqualToLibcryptoAtBlockEdges) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += static_cast<char>('!' + (i * 7) % 90);
  DigestContext context;
  for (size_t size : {0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 129, 191, 192, 300}) {
    SCOPED_TRACE(size);
    uint8_t want[kSha256Bytes];
    unsigned length = 0;
    ASSERT_EQ(EVP_Digest(text.data(), size, want, &length, EVP_sha256(), nullptr), 1);
    uint8_t sha[kSha256Bytes];
    ASSERT_TRUE(Sha256(text.data(), size, sha));
    EXPECT_EQ(HexDigits(sha, kSha256Bytes, false), HexDigits(want, kSha256Bytes, false));
    ASSERT_TRUE(context.Sha256(text.data(), size, sha));
    EXPECT_EQ(HexDigits(sha, kSha256Bytes, false), HexDigits(want, kSha256Bytes, false));

    ASSERT_EQ(EVP_Digest(text.data(), size, want, &length, EVP_md5(), nullptr), 1);
    const std::string md5Want = HexDigits(want, kMd5Bytes, false);
    uint8_t md5[kMd5Bytes];
    ASSERT_TRUE(Md5(text.data(), size, md5));
    EXPECT_EQ(HexDigits(md5, kMd5Bytes, false), md5Want);
    ASSERT_TRUE(context.Md5(text.data(), size, md5));
    EXPECT_EQ(HexDigits(md5, kMd5Bytes, false), md5Want);
    for (size_t split = 0; split <= size; ++split) {
      ASSERT_TRUE(context.Md5Begin() && context.Update(text.data(), split) &&
                  context.Update(text.data() + split, size - split) && context.Md5End(md5));
      ASSERT_EQ(HexDigits(md5, kMd5Bytes, false), md5Want) << "split at " << split;
    }
  }
}

// Pieces need a begun digest: an Update or Md5End without Md5Begin fails,
// and so does a second Md5End.
TEST(Digest, PiecesOutsideABegunDigestFail) {
  DigestContext context;
  uint8_t md5[kMd5Bytes];
  EXPECT_FALSE(context.Update("a", 1));
  EXPECT_FALSE(context.Md5End(md5));
  ASSERT_TRUE(context.Md5Begin() && context.Update("a", 1) && context.Md5End(md5));
  EXPECT_FALSE(context.Md5End(md5));
  EXPECT_FALSE(context.Update("a", 1));
}
