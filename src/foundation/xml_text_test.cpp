/*
 * Checks the XML text functions in two ways. A table pins down what XmlCharacters makes of chosen
 * byte strings, and a random test builds whole documents with the three Append functions, has
 * expat parse them and compares what comes back. ParseWithExpat gathers the parser's callbacks
 * into one Parsed for that comparison.
 */
#include "foundation/xml_text.h"

#include <expat.h>
#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Refused sequences are redone byte by byte. In the cut one, E2 wants three bytes and two are
// left, so E2 becomes C3 A2 and 82, below A0, becomes '?'. The surrogate ED A0 80 decodes to D800
// and falls apart the same way.
TEST(XmlCharacters, KeepsUtf8TakesOtherBytesAsLatin1AndReplacesControls) {
  struct Case {
    const char* what;
    std::string in;
    std::string out;
  } cases[] = {
      {"ascii", "Level 7: A & B", "Level 7: A & B"},
      {"utf-8 kept", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
       "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"latin-1 byte", "caf\xE9", "caf\xC3\xA9"},
      {"cut sequence at the end", "a\xE2\x82", "a\xC3\xA2?"},
      {"overlong", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
      {"surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0?"},
      {"not a character", "\xEF\xBF\xBE", "\xC3\xAF\xC2\xBF\xC2\xBE"},
      {"controls", std::string("a\x01\x1F\x7F\0b", 6), "a????b"},
      {"tab and line ends kept", "a\tb\nc\rd", "a\tb\nc\rd"},
      {"c1 controls", "\x85\x9F\xA0", "??\xC2\xA0"},
  };
  for (const Case& c : cases) EXPECT_EQ(XmlCharacters(c.in), c.out) << c.what;
}

// What expat makes of one document: the attribute, the text, the comment.
struct Parsed {
  std::string attribute;
  std::string text;
  std::string comment;
  bool ok = false;
};

Parsed ParseWithExpat(const std::string& document) {
  Parsed parsed;
  XML_Parser parser = XML_ParserCreate("UTF-8");
  // Handed to each handler as its data argument; the lambdas capture nothing, as expat takes plain
  // function pointers.
  XML_SetUserData(parser, &parsed);
  XML_SetStartElementHandler(parser, [](void* data, const XML_Char*, const XML_Char** atts) {
    // atts alternates names and values up to a null, so the value follows its name.
    for (int i = 0; atts[i] != nullptr; i += 2) static_cast<Parsed*>(data)->attribute = atts[i + 1];
  });
  XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* s, int len) {
    // Expat may deliver one run of text in several pieces, without a terminating zero, hence the
    // append with a length.
    static_cast<Parsed*>(data)->text.append(s, static_cast<size_t>(len));
  });
  XML_SetCommentHandler(
      parser, [](void* data, const XML_Char* s) { static_cast<Parsed*>(data)->comment = s; });
  // The final 1 marks the end of the input, so an element left open counts as an error.
  parsed.ok =
      XML_Parse(parser, document.data(), static_cast<int>(document.size()), 1) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return parsed;
}

// Random bytes, heavy in markup characters, controls, line ends and bytes
// above 0x7F, always give a well-formed document that expat reads back as
// the text XmlCharacters makes of them.
TEST(XmlText, AnyBytesGiveAWellFormedDocumentThatReadsBack) {
  // A fixed seed gives the same documents on each run.
  std::mt19937 random(7);
  const std::string special =
      "&<>\"'-\t\n\r]\x01\x1F\x7F\xC3\xA9\xE2\x82\xAC\xE9\xFF\xF0\x9F\x98\x80";
  for (int round = 0; round < 3000; ++round) {
    std::string bytes;
    const int length = static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) {
      // One byte in three can have any value, zero included; the others come singly from special,
      // so multi-byte sequences are often cut.
      bytes += random() % 3 == 0 ? static_cast<char>(random() % 256)
                                 : special[random() % special.size()];
    }
    std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r a=\"";
    AppendXmlAttribute(document, bytes);
    document += "\">";
    AppendXmlText(document, bytes);
    document += "<!--";
    // A closing '-' gets a blank after it: "a-" gives <!--a- -->, where "--->" would not be
    // well-formed.
    AppendXmlComment(document, bytes);
    document += "--></r>\n";
    const Parsed parsed = ParseWithExpat(document);
    ASSERT_TRUE(parsed.ok) << document;
    const std::string expected = XmlCharacters(bytes);
    // Tabs and line ends come back unchanged because they were written as references; raw ones
    // would be read as blanks.
    EXPECT_EQ(parsed.attribute, expected) << document;
    EXPECT_EQ(parsed.text, expected) << document;
    std::string comment;
    // The added blanks make a comment differ from XmlCharacters, so the function's own output is
    // the measure.
    AppendXmlComment(comment, bytes);
    EXPECT_EQ(parsed.comment, comment) << document;
  }
}

}  // namespace
