/*
 * Compares AppendHtmlText's output with exact bytes for markup, UTF-8, stray bytes and control
 * characters.
 */
#include "foundation/html_text.h"

#include <gtest/gtest.h>

namespace {

TEST(AppendHtmlText, EscapesMarkupAndReplacesWhatIsNoText) {
  // Some literals are split because a hex escape takes in every hex digit that follows: "\x01b"
  // would be the single byte 0x1B.
  const struct {
    std::string in, out;
  } kCases[] = {
      {"Long <Room> & \"Hall\" 'x'", "Long &lt;Room&gt; &amp; &quot;Hall&quot; &#39;x&#39;"},
      {"caf\xC3\xA9 \xE2\x9C\x93", "caf\xC3\xA9 \xE2\x9C\x93"},  // valid UTF-8 kept
      {"r\xE9serve", "r\xEF\xBF\xBDserve"},                      // a Latin-1 byte
      {"a\x01"
       "b\rc\x7F",
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD"
       "c\xEF\xBF\xBD"},
      {"tab\tand\nline", "tab\tand\nline"},
      {"\xE2\x9C", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // a cut sequence
  };
  for (const auto& c : kCases) {
    std::string out;
    AppendHtmlText(out, c.in);
    EXPECT_EQ(out, c.out) << c.in;
  }
}

}  // namespace
