#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tesselo {

// The kind of symbol under the caret.
enum class TNuLangSymbolType { lstUnknown, lstInteger, lstFloat, lstHtmlColor };

// Finds and classifies the number or colour at the caret, for the in-place spinner and colour
// picker. Text is given as code points; positions are 1-based character positions.
class TNuSymbolInfo {
 public:
  // Forgets the symbol: unknown, positions -1, no text.
  void Reset();
  // The word around aPos (the 1-based position of the character after the caret), then whether
  // it is a colour (#abc, #aabbcc) or starts with a number (12px gives 12, -0.5em gives -0.5).
  bool ParseSymbol(std::u32string_view aStr, std::int32_t aPos);
  // The run of characters around aPos between delimiters (white space and the HTML and CSS
  // punctuation); stores its ends in StartPos and EndPos. Empty between two delimiters.
  std::u32string GetWordAtPos(std::u32string_view aSrcCode, std::int32_t aPos);
  // Takes the number at the start of aWord (the whole word when it starts with no number
  // character); EndPos moves back to the number's end. True when that text is a number.
  bool ExtractLeadingNumberFromWord(std::u32string_view aWord);

  // "#" and three or six hexadecimal digits.
  static bool IsHtmlColorHexString(std::string_view aStr);
  static bool IsShorthandHtmlColorHexString(std::string_view aStr);
  // #abc to #aabbcc; empty for anything else.
  static std::string ExtendShorthandHtmlColor(std::string_view aHtmlColor);
  // 0xRRGGBB to "#rrggbb".
  static std::string ColorToHtmlHex(std::uint32_t aColor);
  // "#abc" or "#aabbcc" to 0xRRGGBB; nothing for anything else.
  static std::optional<std::uint32_t> HtmlHexToColor(std::string_view aHtmlColor);
  // aColor written the way aOriginal is: three digits when aOriginal has three and the colour
  // allows it, capital letters when aOriginal's letters are all capitals.
  static std::string FormatHtmlColorLike(std::uint32_t aColor, std::string_view aOriginal);
  // The shortest decimal form with at most 15 significant digits (0.1+0.1+0.1 gives "0.3").
  static std::string FormatNumber(double aValue);
  // The spinner's step for a number symbol: integers 1 up to 100, else 10; fractions 0.1 up to
  // 1, 1 up to 100, else 10.
  static double NumberStep(TNuLangSymbolType aType, std::string_view aNumber);

  static bool IsHtmlDelimiter(char32_t aChar);
  static bool IsCssDelimiter(char32_t aChar);
  static bool IsHtmlCssDelimiter(char32_t aChar);
  static bool IsNumberChar(char32_t aChar);
  static bool IsHtmlColorChar(char32_t aChar);

  TNuLangSymbolType SymbolType = TNuLangSymbolType::lstUnknown;
  std::int32_t StartPos = -1;
  std::int32_t EndPos = -1;
  std::string Symbol;  // UTF-8
};

}  // namespace tesselo
