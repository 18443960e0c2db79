/*
 * TNuSymbolInfo finds the number or HTML colour under a caret in UTF-32 text. Its static helpers
 * give a number's step and convert colours between hex text and packed RGB values. Each case gives
 * the text with a caret mark, then the expected result, type, symbol text, bounds and step.
 */
#include "core/editing/symbol_info.h"

#include <gtest/gtest.h>

#include <string>

namespace tesselo {
namespace {

// Widens each byte to one char32_t, so only ASCII input keeps its characters.
std::u32string U32(std::string_view aAscii) {
  return std::u32string(aAscii.begin(), aAscii.end());
}

// The caret is where '|' stands in the text.
struct TSymbolCase {
  const char* Text;
  bool Found;
  TNuLangSymbolType Type;
  const char* Symbol;
  int StartPos;
  int EndPos;
  double Step;
};

TEST(TNuSymbolInfo, SymbolAtTheCaret) {
  using T = TNuLangSymbolType;
  // The expected step grows with the number: 0.1 for -0.5, 1 for 1.5 and 12, and 10 for 123, 200
  // and 200.5. Cases with Found false still expect the word under the caret as Symbol; with none
  // there, EndPos 3 lies before StartPos 4.
  const TSymbolCase cases[] = {
      {"a{width:1|2px}", true, T::lstInteger, "12", 9, 10, 1},
      {"a{width:12px|}", true, T::lstInteger, "12", 9, 10, 1},
      {"margin: -0.|5em", true, T::lstFloat, "-0.5", 9, 12, 0.1},
      {"x 1.|5", true, T::lstFloat, "1.5", 3, 5, 1},
      {"x 2|00;", true, T::lstInteger, "200", 3, 5, 10},
      {"x 20|0.5;", true, T::lstFloat, "200.5", 3, 7, 10},
      {"color:#F|FF;", true, T::lstHtmlColor, "#FFF", 7, 10, 0},
      {"<p style=\"color:#aabb|cc\">", true, T::lstHtmlColor, "#aabbcc", 17, 23, 0},
      // A number at the very start or end of the text is taken whole.
      {"1|23", true, T::lstInteger, "123", 1, 3, 10},
      {"a 12|3", true, T::lstInteger, "123", 3, 5, 10},
      {"color: re|d", false, T::lstInteger, "red", 8, 10, 0},
      {"width: |px", false, T::lstInteger, "px", 8, 9, 0},
      {"a: | b", false, T::lstUnknown, "", 4, 3, 0},
      {"1.2.|3", false, T::lstFloat, "1.2.3", 1, 5, 0},
      {"#ab|cd", false, T::lstInteger, "#abcd", 1, 5, 0},
  };
  for (const TSymbolCase& c : cases) {
    std::string text = c.Text;
    const auto caret = text.find('|');
    text.erase(caret, 1);
    TNuSymbolInfo info;
    // caret is the zero-based index of the mark, and one is added to pass a one-based position. In
    // "a{width:1|2px}" the mark sits at index 9, so ParseSymbol gets 10, and "12" is expected at
    // one-based 9 to 10.
    EXPECT_EQ(info.ParseSymbol(U32(text), static_cast<std::int32_t>(caret) + 1), c.Found) << c.Text;
    EXPECT_EQ(info.SymbolType, c.Type) << c.Text;
    EXPECT_EQ(info.Symbol, c.Symbol) << c.Text;
    EXPECT_EQ(info.StartPos, c.StartPos) << c.Text;
    EXPECT_EQ(info.EndPos, c.EndPos) << c.Text;
    // A zero Step marks a case whose step is not checked.
    if (c.Step > 0) {
      EXPECT_DOUBLE_EQ(TNuSymbolInfo::NumberStep(info.SymbolType, info.Symbol), c.Step) << c.Text;
    }
  }
}

TEST(TNuSymbolInfo, ColoursAndNumbersAsText) {
  // Shorthand "#abc" doubles each digit; a six-digit colour has nothing to extend and gives an
  // empty string.
  EXPECT_EQ(TNuSymbolInfo::ExtendShorthandHtmlColor("#abc"), "#aabbcc");
  EXPECT_EQ(TNuSymbolInfo::ExtendShorthandHtmlColor("#aabbcc"), "");
  // HtmlHexToColor reads three or six hex digits in either case. It gives no value for five digits
  // or a colour name.
  EXPECT_EQ(TNuSymbolInfo::HtmlHexToColor("#fc0"), 0xFFCC00u);
  EXPECT_EQ(TNuSymbolInfo::HtmlHexToColor("#12AbEf"), 0x12ABEFu);
  EXPECT_FALSE(TNuSymbolInfo::HtmlHexToColor("#12345"));
  EXPECT_FALSE(TNuSymbolInfo::HtmlHexToColor("red"));
  EXPECT_EQ(TNuSymbolInfo::ColorToHtmlHex(0xFFCC00), "#ffcc00");

  // The written colour keeps the source's notation.
  EXPECT_EQ(TNuSymbolInfo::FormatHtmlColorLike(0xFF0000, "#FC0"), "#F00");
  // The digit pairs of 0xFF1000 differ, so no three-digit form exists; the six-digit form keeps
  // the upper case of "#FC0".
  EXPECT_EQ(TNuSymbolInfo::FormatHtmlColorLike(0xFF1000, "#FC0"), "#FF1000");
  EXPECT_EQ(TNuSymbolInfo::FormatHtmlColorLike(0xAABBCC, "#fc0"), "#abc");
  EXPECT_EQ(TNuSymbolInfo::FormatHtmlColorLike(0xAABBCC, "#ffcc00"), "#aabbcc");
  EXPECT_EQ(TNuSymbolInfo::FormatHtmlColorLike(0xAABBCC, "#123456"), "#aabbcc");

  // FormatNumber hides floating-point noise, so 0.1 added three times prints as "0.3", and whole
  // values print without a point.
  EXPECT_EQ(TNuSymbolInfo::FormatNumber(0.1 + 0.1 + 0.1), "0.3");
  EXPECT_EQ(TNuSymbolInfo::FormatNumber(13), "13");
  EXPECT_EQ(TNuSymbolInfo::FormatNumber(-0.1 + 0.1), "0");
  EXPECT_EQ(TNuSymbolInfo::FormatNumber(-2.5), "-2.5");
}

}  // namespace
}  // namespace tesselo
