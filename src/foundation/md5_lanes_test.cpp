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
    ASSERT_LE(n, kMd5LaneSpan);
    ASSERT_LE(read_[lane] + n, texts_[lane].size()) << "lane " << lane;
    std::memcpy(out, texts_[lane].data() + read_[lane], n);
    read_[lane] += n;
  }
  size_t Read(int lane) const { return read_[lane]; }

 private:
  std::vector<std::string> texts_;
  size_t read_[kMd5Lanes] = {};
};

std::string LibraryMd5(const std::string& text) {
  uint8_t out[kMd5Bytes];
  EXPECT_TRUE(Md5(text.data(), text.size(), out));
  return HexDigits(out, kMd5Bytes, false);
}

const char* PathName(Md5Path path) {
  switch (path) {
    case Md5Path::kPortable:
      return "portable";
    case Md5Path::kAvx2:
      return "AVX2";
    case Md5Path::kAvx512:
      return "AVX-512";
  }
  return "?";
}

// The paths this processor runs: the portable one at least.
std::vector<Md5Path> Paths() {
  std::vector<Md5Path> paths;
  for (Md5Path path : {Md5Path::kPortable, Md5Path::kAvx2, Md5Path::kAvx512}) {
    if (Md5PathRuns(path)) paths.push_back(path);
  }
  return paths;
}

// The digests of texts by both entries on path: each is the library's, and
// a source's messages are read once whole.
void ExpectLibraryDigests(const std::vector<std::string>& texts, Md5Path path) {
  const int count = static_cast<int>(texts.size());
  std::vector<std::vector<uint8_t>> padded;
  std::vector<const uint8_t*> messages;
  std::vector<size_t> sizes;
  for (const std::string& text : texts) {
    // Garbage past the padding's room: the lanes must not read it.
    padded.emplace_back(Md5PaddedSize(text.size()) + 64, 0xa5);
    std::memcpy(padded.back().data(), text.data(), text.size());
    PadMd5Message(padded.back().data(), text.size());
    sizes.push_back(text.size());
  }
  for (const auto& p : padded) messages.push_back(p.data());
  uint8_t digests[kMd5LanesMost][16];
  Md5PaddedLanes(count, messages.data(), sizes.data(), digests, path);
  for (int lane = 0; lane < count; ++lane) {
    EXPECT_EQ(HexDigits(digests[lane], 16, false), LibraryMd5(texts[lane]))
        << PathName(path) << ", padded: " << count << " lanes, lane " << lane << ", "
        << texts[lane].size() << " bytes";
  }
  if (count != kMd5Lanes) return;
  Messages source(texts);
  size_t laneSizes[kMd5Lanes];
  for (int lane = 0; lane < kMd5Lanes; ++lane) laneSizes[lane] = texts[lane].size();
  uint8_t fromSource[kMd5Lanes][16];
  Md5Lanes(laneSizes, source, fromSource, path);
  for (int lane = 0; lane < kMd5Lanes; ++lane) {
    EXPECT_EQ(HexDigits(fromSource[lane], 16, false), LibraryMd5(texts[lane]))
        << PathName(path) << ", from a source: lane " << lane << ", " << texts[lane].size()
        << " bytes";
    EXPECT_EQ(source.Read(lane), texts[lane].size()) << "lane " << lane;
  }
}

}  // namespace

// On every path the processor runs: sizes around the padding's bounds (55,
// 56, 63, 64 bytes and their multiples, the source's span of 1024; the mark
// at every place of a word), empty
// messages, and lanes of very different sizes side by side, in every count
// of lanes (one group, several, a group left part empty).
TEST(Md5Lanes, GivesTheLibraryDigests) {
  std::mt19937 random(3);
  auto text = [&](size_t size) {
    std::string t(size, '\0');
    for (char& c : t) c = static_cast<char>(random());
    return t;
  };
  const size_t kSizes[] = {0,  1,   2,   55,  56,  57,  60,   61,   62,   63,   64,
                           65, 119, 120, 127, 128, 129, 1000, 1023, 1024, 1025, 4099};
  constexpr size_t kKinds = sizeof kSizes / sizeof kSizes[0];
  ASSERT_FALSE(Paths().empty());
  for (Md5Path path : Paths()) {
    for (int count = 1; count <= kMd5LanesMost; ++count) {
      for (size_t first = 0; first < kKinds; first += count == kMd5Lanes ? 1 : 5) {
        std::vector<std::string> texts;
        for (int lane = 0; lane < count; ++lane) {
          texts.push_back(text(kSizes[(first + 7 * lane) % kKinds]));
        }
        ExpectLibraryDigests(texts, path);
      }
    }
    // The known digest of RFC 1321's test suite.
    std::vector<std::string> abc(kMd5Lanes, "abc");
    Messages source(abc);
    const size_t sizes[kMd5Lanes] = {3, 3, 3, 3, 3, 3, 3, 3};
    uint8_t digests[kMd5Lanes][16];
    Md5Lanes(sizes, source, digests, path);
    EXPECT_EQ(HexDigits(digests[5], 16, false), "900150983cd24fb0d6963f7d28e17f72");
  }
}
