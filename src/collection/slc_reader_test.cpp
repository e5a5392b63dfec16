#include "collection/slc_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "collection/collection_reader.h"
#include "foundation/file_stream.h"
#include "platform/testing/temp_dir.h"

namespace {

// A std::string can't be built from a null pointer, so "" stands in for a null text, which works
// only with size 0.
std::string Text(const CountedString& s) {
  return std::string(s.Text() ? s.Text() : "", s.Size());
}

// The grid of a level as rows of cell codes in hex, border included.
std::string Grid(const Level& level) {
  std::string out;
  for (int32_t i = 0; i < level.width * level.height; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02x", level.cells[i]);
    out += hex;
    if ((i + 1) % level.width == 0) out += '\n';
  }
  return out;
}

struct Read {
  TestTempDir dir;
  Collection collection;
  std::string err;
  explicit Read(const std::string& bytes, const ReadFormats& formats = ReadFormats()) {
    std::string path = dir.Write("c.slc", bytes);
    testing::internal::CaptureStderr();
    ReadCollection(collection, path.c_str(), formats);
    err = testing::internal::GetCapturedStderr();
  }
  const Level& At(uint32_t i) const { return *collection.LevelAt(i); }
};

TEST(SlcReader, ReadsLevelsTitlesAuthorsAndLines) {
  Read r(
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<SokobanLevels>\n"
      "  <Title> Caf\xC3\xA9 &amp; co </Title>\n"
      "  <!-- a comment <L>#</L> -->\n"
      "  <LevelCollection Copyright=\"Ann\">\n"
      "    <Level Id=\"&#49;&lt;2\" Width=\"5\">\n"
      "      <L>#####</L>\n"
      "      <L><![CDATA[#@$.#]]></L>\n"
      "      <L>###</L>\n"
      "    </Level>\n"
      "    <Level Id=\"B\" Copyright=\"Bob\"><L>  #####</L><L>  #.$@#</L><L>  #####</L></Level>\n"
      "    <Level Id=\"empty\"></Level>\n"
      "  </LevelCollection>\n"
      "</SokobanLevels>\n");
  EXPECT_EQ(r.err, "");
  ASSERT_EQ(r.collection.LevelCount(), 2u);
  EXPECT_EQ(Text(r.collection.title), "Caf\xC3\xA9 & co");
  EXPECT_EQ(Text(r.collection.author), "Ann");
  const Level& a = r.At(0);
  EXPECT_EQ(Text(a.title), "1<2");
  EXPECT_EQ(Text(a.author), "Ann");
  EXPECT_EQ(a.firstLine, 7);
  EXPECT_EQ(a.lastLine, 9);
  EXPECT_EQ(a.source, LevelSource::kSlc);
  EXPECT_EQ(a.number, 1);
  // The short row is padded with floor, as in a plain file.
  EXPECT_EQ(Grid(a),
            "ffffffffffffff\n"
            "ff0101010101ff\n"
            "ff0100204001ff\n"
            "ff0101010000ff\n"
            "ffffffffffffff\n");
  EXPECT_EQ(a.manPos, 7 * 2 + 2);
  const Level& b = r.At(1);
  EXPECT_EQ(Text(b.title), "B");
  EXPECT_EQ(Text(b.author), "Bob");
  EXPECT_EQ(b.firstLine, 11);
  EXPECT_EQ(b.lastLine, 11);
  EXPECT_EQ(b.width, 7);  // the common indentation is removed
}

TEST(SlcReader, ReadsIsoLatin1AsUtf8) {
  Read r(
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
      "<SokobanLevels><LevelCollection><Level Id=\"Caf\xE9\">"
      "<L>#####</L><L>#@$.#</L><L>#####</L></Level></LevelCollection></SokobanLevels>\n");
  ASSERT_EQ(r.collection.LevelCount(), 1u);
  EXPECT_EQ(Text(r.At(0).title), "Caf\xC3\xA9");
}

TEST(SlcReader, MalformedXmlKeepsTheLevelsBeforeTheFault) {
  Read r(
      "<SokobanLevels><LevelCollection>\n"
      "<Level Id=\"ok\"><L>#####</L><L>#@$.#</L><L>#####</L></Level>\n"
      "<Level Id=\"cut\"><L>#####</L>\n"
      "<L>#@$.#</Level>\n");
  ASSERT_EQ(r.collection.LevelCount(), 1u);
  EXPECT_EQ(Text(r.At(0).title), "ok");
  // The fault is noted for the report, which prints it after the reading line.
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.collection.xmlFault, "mismatched tag");
  EXPECT_EQ(r.collection.xmlFaultLine, 4u);
  EXPECT_EQ(r.collection.rootElement, "SokobanLevels");
}

TEST(SlcReader, KeepsTheRootElementsName) {
  Read r("<?xml version=\"1.0\"?>\n<Other><Level><L>#####</L></Level></Other>\n");
  EXPECT_EQ(r.collection.rootElement, "Other");
  EXPECT_EQ(r.collection.xmlFault, "");
}

TEST(SlcReader, LevelsPastTheFileCellBudgetGetNoGrid) {
  ReadFormats formats;
  formats.cellBudget = 50;  // one grid of 7 x 5 cells, not two
  Read r(
      "<SokobanLevels><LevelCollection>\n"
      "<Level Id=\"a\"><L>#####</L><L>#@$.#</L><L>#####</L></Level>\n"
      "<Level Id=\"b\"><L>#####</L><L>#@$.#</L><L>#####</L></Level>\n"
      "</LevelCollection></SokobanLevels>\n",
      formats);
  ASSERT_EQ(r.collection.LevelCount(), 2u);
  EXPECT_TRUE(r.At(0).cells != nullptr);
  EXPECT_EQ(r.At(1).cells, nullptr);
  EXPECT_EQ(r.At(1).refusedCells, 35u);
  EXPECT_EQ(r.At(1).cellLimit, 15u);
  EXPECT_EQ(Text(r.At(1).title), "b");
  EXPECT_EQ(r.At(1).firstLine, 3);
}

// The leading blank is enough to defeat StartsLikeSlc, which compares from the first byte or just
// after a byte-order mark.
TEST(SlcReader, KnownByItsFirstBytesOnly) {
  // Text before the declaration: a plain file whose rows are read as before.
  Read r(" <?xml version=\"1.0\"?>\n#####\n#@$.#\n#####\n");
  ASSERT_EQ(r.collection.LevelCount(), 1u);
  EXPECT_EQ(r.At(0).source, LevelSource::kPlain);
  EXPECT_EQ(r.err, "");
}

// A file stream that counts the reads the parser's feeding asks for.
class CountingStream : public FileStream {
 public:
  uint32_t Read(void* dst, uint32_t count) override {
    ++reads;
    return FileStream::Read(dst, count);
  }
  uint32_t reads = 0;
};

TEST(SlcReader, AHugeTokenIsFedInGrowingBlocks) {
  // The parser scans an unfinished token again with every block; blocks of
  // a fixed size make one token of n bytes cost n^2 / block. Growing blocks
  // take such a token in a few reads.
  const std::string id(16 << 20, 'x');
  TestTempDir dir;
  const std::string path = dir.Write("c.slc", "<SokobanLevels><LevelCollection><Level Id=\"" + id +
                                                  "\"><L>#####</L><L>#@$.#</L><L>#####</L></Level>"
                                                  "</LevelCollection></SokobanLevels>\n");
  CountingStream stream;
  ASSERT_TRUE(stream.Open(path.c_str(), OpenMode::kReadExisting).ok());
  Collection collection;
  EXPECT_EQ(ReadCollectionFrom(collection, stream, path.c_str()), 0);
  ASSERT_EQ(collection.LevelCount(), 1u);
  EXPECT_TRUE(Text(collection.LevelAt(0)->title) == id);
  EXPECT_LT(stream.reads, 20u);  // 257 blocks of 64 KiB before
}

}  // namespace
