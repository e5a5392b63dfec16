#include "foundation/md5_lanes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "foundation/digest.h"

namespace {

// Messages held whole, fed in the pieces Md5Lanes asks for.
class Messages : public LaneSource {
 public:
  explicit Messages(std::vector<std::string> texts) : texts_(std::move(texts)) {}
  void Fill(int lane, uint8_t* out, size_t n) override {
    ASSERT_LE(read_[lane] + n, texts_[lane].size()) << "lane " << lane;
    std::memcpy(out, texts_[lane].data() + read_[lane], n);
    read_[lane] += n;
  }
  const std::string& Text(int lane) const { return texts_[lane]; }
  size_t Read(int lane) const { return read_[lane]; }

 private:
  std::vector<std::string> texts_;
  size_t read_[kMd5Lanes] = {};
};

std::vector<uint8_t> LibraryMd5(const std::string& text) {
  uint8_t out[kMd5Bytes];
  EXPECT_TRUE(Md5(text.data(), text.size(), out));
  return std::vector<uint8_t>(out, out + kMd5Bytes);
}

void ExpectLibraryDigests(const std::vector<std::string>& texts) {
  Messages source(texts);
  size_t sizes[kMd5Lanes];
  for (int lane = 0; lane < kMd5Lanes; ++lane) sizes[lane] = texts[lane].size();
  uint8_t digests[kMd5Lanes][16];
  Md5Lanes(sizes, source, digests);
  for (int lane = 0; lane < kMd5Lanes; ++lane) {
    EXPECT_EQ(std::vector<uint8_t>(digests[lane], digests[lane] + 16), LibraryMd5(texts[lane]))
        << "lane " << lane << ", " << texts[lane].size() << " bytes";
    EXPECT_EQ(source.Read(lane), texts[lane].size()) << "lane " << lane;
  }
  // The same messages read in place.
  const uint8_t* messages[kMd5Lanes];
  for (int lane = 0; lane < kMd5Lanes; ++lane) {
    messages[lane] = reinterpret_cast<const uint8_t*>(texts[lane].data());
  }
  uint8_t inPlace[kMd5Lanes][16];
  Md5Lanes(sizes, messages, inPlace);
  for (int lane = 0; lane < kMd5Lanes; ++lane) {
    EXPECT_EQ(std::vector<uint8_t>(inPlace[lane], inPlace[lane] + 16), LibraryMd5(texts[lane]))
        << "in place: lane " << lane << ", " << texts[lane].size() << " bytes";
  }
}

}  // namespace

// Sizes around the padding's bounds (55, 56, 63, 64 bytes and their
// multiples), empty messages, and lanes of very different sizes side by
// side: each digest is the library's, and each message is read once whole.
TEST(Md5Lanes, GivesTheLibraryDigests) {
  std::mt19937 random(3);
  auto text = [&](size_t size) {
    std::string t(size, '\0');
    for (char& c : t) c = static_cast<char>(random());
    return t;
  };
  const size_t kSizes[] = {0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 129, 1000, 1024, 4099};
  for (size_t first = 0; first < sizeof kSizes / sizeof kSizes[0]; ++first) {
    std::vector<std::string> texts;
    for (int lane = 0; lane < kMd5Lanes; ++lane) {
      texts.push_back(text(kSizes[(first + 3 * lane) % (sizeof kSizes / sizeof kSizes[0])]));
    }
    ExpectLibraryDigests(texts);
  }
  // The known digest of RFC 1321's test suite, in every lane.
  ExpectLibraryDigests(std::vector<std::string>(kMd5Lanes, "message digest"));
  Messages source(std::vector<std::string>(kMd5Lanes, "abc"));
  const size_t sizes[kMd5Lanes] = {3, 3, 3, 3, 3, 3, 3, 3};
  uint8_t digests[kMd5Lanes][16];
  Md5Lanes(sizes, source, digests);
  EXPECT_EQ(HexDigits(digests[5], 16, false), "900150983cd24fb0d6963f7d28e17f72");
}
