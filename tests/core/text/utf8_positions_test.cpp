#include "core/text/utf8_positions.h"

#include <gtest/gtest.h>

namespace tesselo {
namespace {

TEST(Utf8Positions, Conversions) {
  struct Case {
    std::string_view text;
    std::size_t byte;
    std::size_t chr;
  };
  const Case cases[] = {
      {"", 0, 0},
      {"abc", 3, 3},
      {"\xC3\xA9", 2, 1},            // é: two bytes, one character
      {"a\xF0\x9F\x98\x80z", 5, 2},  // a character outside the BMP counts as one
      {"a\xF0\x9F\x98\x80z", 6, 3},
      {"x\r\ny", 3, 3},  // CR LF are two characters
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8BytePosToCharPos(c.text, c.byte), c.chr) << c.text;
    EXPECT_EQ(Utf8CharPosToBytePos(c.text, static_cast<long long>(c.chr)), c.byte) << c.text;
  }
}

TEST(Utf8Positions, OutOfRangeClamps) {
  EXPECT_EQ(Utf8CharPosToBytePos("abc", -4), 0u);
  EXPECT_EQ(Utf8CharPosToBytePos("ab\xC3\xA9", 99), 4u);
  EXPECT_EQ(Utf8BytePosToCharPos("abc", 99), 3u);
  // Inside a sequence: its lead byte lies before the offset and counts.
  EXPECT_EQ(Utf8BytePosToCharPos("\xC3\xA9", 1), 1u);
}

}  // namespace
}  // namespace tesselo
