/*
 * Compares escaped strings and the writer's whole output with exact text, then has Python's strict
 * JSON parser judge a string of every byte value. That last test writes a file and runs a shell
 * command.
 */
#include "foundation/json_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/testing/temp_dir.h"

namespace {

std::string Quoted(const std::string& bytes) {
  std::string out;
  AppendJsonString(out, bytes.data(), bytes.size());
  return out;
}

}  // namespace

TEST(JsonString, EscapesAndReplacesInvalidUtf8) {
  // std::string fields carry their length, so the input that starts with a NUL byte keeps all its
  // 10 bytes.
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"", "\"\""},
      {"a\"b\\c/", "\"a\\\"b\\\\c/\""},
      {std::string("\0\x01\b\t\n\v\f\r\x1f\x7f", 10),
       "\"\\u0000\\u0001\\b\\t\\n\\u000b\\f\\r\\u001f\x7f\""},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
       "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\""},                  // é € 😀
      {"Caf\xE9", "\"Caf\xEF\xBF\xBD\""},                            // Latin-1 byte
      {"\x80x", "\"\xEF\xBF\xBDx\""},                                // stray continuation
      {"\xE2\x82", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                  // cut at the end
      {"\xE2\x82z", "\"\xEF\xBF\xBD\xEF\xBF\xBDz\""},                // cut before a byte
      {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                  // overlong '/'
      {"\xE0\x80\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // overlong, 3 bytes
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // surrogate D800
      {"\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // > 10FFFF
      {"\xF4\x8F\xBF\xBF\xFF", "\"\xF4\x8F\xBF\xBF\xEF\xBF\xBD\""},  // U+10FFFF, then 0xFF
  };
  for (const Case& c : cases) EXPECT_EQ(Quoted(c.in), c.out) << c.in;
}

TEST(JsonWriter, PutsSeparatorsInNestedValues) {
  JsonWriter w;
  w.BeginObject();
  w.Key("type");
  w.String("level");
  w.Key("n");
  // The lowest 32-bit value, one that a conversion through a positive int could not hold.
  w.Int(-2147483648LL);
  w.Key("ok");
  w.Bool(true);
  w.Key("none");
  w.Null();
  w.Key("list");
  w.BeginArray();
  // Empty containers as items: closing one must restore the outer array's flag, or the commas
  // between "{}", "[]" and 0 would be lost.
  w.BeginObject();
  w.EndObject();
  w.BeginArray();
  w.EndArray();
  w.Int(0);
  w.Bool(false);
  w.EndArray();
  // Keys take the same conversion as strings: 0x01 is escaped and 0xFF becomes U+FFFD.
  w.Key("k\x01\xff");
  w.String(std::string("v"));
  w.EndObject();
  EXPECT_EQ(w.Text(),
            "{\"type\":\"level\",\"n\":-2147483648,\"ok\":true,\"none\":null,"
            "\"list\":[{},[],0,false],\"k\\u0001\xEF\xBF\xBD\":\"v\"}");
  w.Clear();
  w.BeginArray();
  w.EndArray();
  EXPECT_EQ(w.Text(), "[]");
  // Taken text leaves the writer cleared: the next value starts afresh.
  std::string taken = "old";
  // "old" moves into the writer by the swap and would show up in the next value if it were not
  // cleared.
  w.TakeText(taken);
  EXPECT_EQ(taken, "[]");
  w.BeginObject();
  w.EndObject();
  EXPECT_EQ(w.Text(), "{}");
}

// Every byte value, and bytes that tempt a lax writer, must come out as
// JSON a strict parser takes and decodes to the expected text.
TEST(JsonWriter, StrictParserReadsEveryByte) {
  // Skips where python3 cannot be run, so that a missing interpreter does not count as a writer
  // error.
  if (std::system("python3 -c 'import json' 2>/dev/null") != 0) GTEST_SKIP() << "no python3";
  std::string all;
  // In ascending order no byte from 0x80 up begins a valid sequence, since each lead byte is
  // followed by another byte that is no continuation: C2 by C3, for example. Hence exactly 128
  // replacements are expected.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  JsonWriter w;
  w.BeginObject();
  w.Key("all");
  w.String(all);
  w.Key("mixed");
  // 17 bytes: valid 2-byte and 4-byte sequences, a surrogate that gives three U+FFFD, and a
  // sequence cut at the end that gives two.
  w.String(std::string("ok \xC3\xA9 \xED\xA0\x80 \xF0\x9F\x98\x80 \xE2\x82", 17));
  w.EndObject();
  TestTempDir dir;
  const std::string path = dir.path() + "/out.json";
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(w.Text().data(), 1, w.Text().size(), f), w.Text().size());
  // Buffered bytes may reach the file only here, so the close is checked before the parser reads
  // it.
  ASSERT_EQ(std::fclose(f), 0);
  // The script stands in single quotes for the shell and so contains none itself. A failed assert
  // or a parse error ends Python with a nonzero status, which the last line tests.
  const std::string check =
      "python3 -c 'import json,sys\n"
      "d = json.loads(open(sys.argv[1], \"rb\").read().decode(\"utf-8\", \"strict\"))\n"
      "a = d[\"all\"]\n"
      "assert a[:128] == \"\".join(map(chr, range(128))), a[:128]\n"
      "assert a[128:] == \"\\ufffd\" * 128\n"
      "assert d[\"mixed\"] == \"ok \\u00e9 \" + \"\\ufffd\" * 3 + \" \\U0001f600 \" + \"\\ufffd\" "
      "* 2\n"
      "' " +
      path;
  EXPECT_EQ(std::system(check.c_str()), 0);
}
