/*
 * Finds the word around a caret in code-point text by scanning left and right to the nearest HTML
 * or CSS delimiter, then classifies it as a colour or as a leading number. ParseSymbol drives
 * this: it calls Reset, then GetWordAtPos, which records the word's 1-based ends, then either the
 * colour test or ExtractLeadingNumberFromWord, which may pull EndPos back. The kind, ends and
 * ASCII text stay in the object's fields for the caller. The static helpers convert between
 * "#rrggbb" and 0xRRGGBB, write a changed value the way the original was written, and choose a
 * spinner step.
 */
#include "core/editing/symbol_info.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tesselo {

namespace {

bool IsWhiteSpace(char32_t aChar) {
  switch (aChar) {
    case U' ':
    case U'\t':
    case U'\n':
    case U'\r':
    case U'\f':
    case U'\v':
    // Besides ASCII white space, the Unicode space and line-separator characters count; U+2000 to
    // U+200A are handled by the range in the default branch.
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return aChar >= 0x2000 && aChar <= 0x200A;
  }
}

bool IsHexDigit(char aChar) {
  return (aChar >= '0' && aChar <= '9') || (aChar >= 'a' && aChar <= 'f') ||
         (aChar >= 'A' && aChar <= 'F');
}

// Symbols are made of ASCII characters only (digits, '-', '.', '#', hex letters).
std::string Narrow(std::u32string_view aText) {
  std::string out;
  out.reserve(aText.size());
  for (const char32_t c : aText) {
    // Number and colour characters are all ASCII, so a '?' here makes the text fail as a number
    // later ("héllo" gives "h?llo").
    out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  }
  return out;
}

std::optional<double> ParseFloat(std::string_view aText) {
  if (aText.empty()) {
    return std::nullopt;
  }
  double value = 0;
  const char* end = aText.data() + aText.size();
  const auto [ptr, ec] = std::from_chars(aText.data(), end, value);
  // The whole text must be consumed, so "1.2.3" and "-" fail; "inf" and "nan" parse but are
  // rejected as not finite.
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

void TNuSymbolInfo::Reset() {
  SymbolType = TNuLangSymbolType::lstUnknown;
  // -1 marks "no word"; GetWordAtPos always sets both ends, even for an empty word.
  StartPos = -1;
  EndPos = -1;
  Symbol.clear();
}

bool TNuSymbolInfo::IsHtmlDelimiter(char32_t aChar) {
  switch (aChar) {
    case U'<':
    case U'/':
    case U'>':
    case U'"':
    case U'\'':
    case U'=':
    case U'{':
    case U'}':
    case U':':
    case U';':
    case U'(':
    case U')':
    case U'[':
    case U']':
      return true;
    default:
      return IsWhiteSpace(aChar);
  }
}

bool TNuSymbolInfo::IsCssDelimiter(char32_t aChar) {
  switch (aChar) {
    case U'{':
    case U'}':
    case U':':
    case U';':
    case U'/':
    case U'(':
    case U')':
    case U'[':
    case U']':
      return true;
    default:
      return IsWhiteSpace(aChar);
  }
}

bool TNuSymbolInfo::IsHtmlCssDelimiter(char32_t aChar) {
  return IsHtmlDelimiter(aChar) || IsCssDelimiter(aChar);
}

bool TNuSymbolInfo::IsNumberChar(char32_t aChar) {
  return aChar == U'-' || aChar == U'.' || (aChar >= U'0' && aChar <= U'9');
}

bool TNuSymbolInfo::IsHtmlColorChar(char32_t aChar) {
  return aChar == U'#' || (aChar < 0x80 && IsHexDigit(static_cast<char>(aChar)));
}

std::u32string TNuSymbolInfo::GetWordAtPos(std::u32string_view aSrcCode, std::int32_t aPos) {
  const auto length = static_cast<std::int32_t>(aSrcCode.size());
  const auto at = [&](std::int32_t aOneBased) {
    return aSrcCode[static_cast<std::size_t>(aOneBased - 1)];
  };
  // A word that reaches the start or the end of the text runs up to it.
  std::int32_t start = 1;
  // The left scan starts at the character before the caret and is clamped to the text, so aPos
  // past the end or at 0 stays in range. For "width:12px;" with the caret between 1 and 2 (aPos
  // 8), the scan stops at ':' (6), so start is 7.
  for (std::int32_t p = std::min(aPos - 1, length); p >= 1; --p) {
    if (IsHtmlCssDelimiter(at(p))) {
      start = p + 1;
      break;
    }
  }
  std::int32_t end = length;
  // Continuing that example, the scan from 8 stops at ';' (11), so end is 10 and the word is
  // "12px". Between two delimiters, as in "a;;b" with aPos 3, start is 3 and end is 2.
  for (std::int32_t q = std::max(aPos, 1); q <= length; ++q) {
    if (IsHtmlCssDelimiter(at(q))) {
      end = q - 1;
      break;
    }
  }
  StartPos = start;
  EndPos = end;
  if (end < start) {
    return {};
  }
  return std::u32string(aSrcCode.substr(static_cast<std::size_t>(start - 1),
                                        static_cast<std::size_t>(end - start + 1)));
}

bool TNuSymbolInfo::ExtractLeadingNumberFromWord(std::u32string_view aWord) {
  std::size_t k = 0;
  while (k < aWord.size() && IsNumberChar(aWord[k])) {
    ++k;
  }
  std::u32string_view number = aWord;
  // The word is trimmed only when it has a numeric head and something after it. "12px" keeps "12",
  // and EndPos goes from 10 to 8. A word with no numeric head is kept whole and then fails to
  // parse.
  if (k > 0 && k < aWord.size()) {
    number = aWord.substr(0, k);
    EndPos -= static_cast<std::int32_t>(aWord.size() - k);
  }
  Symbol = Narrow(number);
  // Symbol and SymbolType are set even when the text turns out not to be a number. Any '.' makes
  // it a float.
  SymbolType = Symbol.find('.') != std::string::npos ? TNuLangSymbolType::lstFloat
                                                     : TNuLangSymbolType::lstInteger;
  return ParseFloat(Symbol).has_value();
}

bool TNuSymbolInfo::ParseSymbol(std::u32string_view aStr, std::int32_t aPos) {
  Reset();
  const std::u32string word = GetWordAtPos(aStr, aPos);
  if (word.empty()) {
    return false;
  }
  // The length counts the '#', so 4 and 7 mean three or six digits.
  if (word[0] == U'#' && (word.size() == 4 || word.size() == 7) &&
      std::all_of(word.begin() + 1, word.end(), [](char32_t c) { return IsHtmlColorChar(c); })) {
    Symbol = Narrow(word);
    SymbolType = TNuLangSymbolType::lstHtmlColor;
    return true;
  }
  return ExtractLeadingNumberFromWord(word);
}

bool TNuSymbolInfo::IsHtmlColorHexString(std::string_view aStr) {
  return (aStr.size() == 4 || aStr.size() == 7) && aStr[0] == '#' &&
         std::all_of(aStr.begin() + 1, aStr.end(), IsHexDigit);
}

bool TNuSymbolInfo::IsShorthandHtmlColorHexString(std::string_view aStr) {
  return aStr.size() == 4 && IsHtmlColorHexString(aStr);
}

std::string TNuSymbolInfo::ExtendShorthandHtmlColor(std::string_view aHtmlColor) {
  if (!IsShorthandHtmlColorHexString(aHtmlColor)) {
    return {};
  }
  std::string out = "#";
  for (std::size_t i = 1; i < 4; ++i) {
    // Each digit is doubled and keeps its case: "#a1F" gives "#aa11FF".
    out.append(2, aHtmlColor[i]);
  }
  return out;
}

std::string TNuSymbolInfo::ColorToHtmlHex(std::uint32_t aColor) {
  char text[8];
  // Bits above the low 24 are dropped; 0x1A2B3C gives "#1a2b3c", which exactly fills the 8-byte
  // buffer with its terminator.
  std::snprintf(text, sizeof text, "#%.2x%.2x%.2x", (aColor >> 16) & 0xFF, (aColor >> 8) & 0xFF,
                aColor & 0xFF);
  return text;
}

std::optional<std::uint32_t> TNuSymbolInfo::HtmlHexToColor(std::string_view aHtmlColor) {
  const std::string full = IsShorthandHtmlColorHexString(aHtmlColor)
                               ? ExtendShorthandHtmlColor(aHtmlColor)
                               : std::string(aHtmlColor);
  // A malformed three-character string is copied unchanged and is rejected here, so only six
  // validated digits reach the parse.
  if (full.size() != 7 || !IsHtmlColorHexString(full)) {
    return std::nullopt;
  }
  std::uint32_t color = 0;
  // The digits are already validated and at most 0xFFFFFF, so the result of from_chars needs no
  // check. "#abc" gives 0xAABBCC.
  std::from_chars(full.data() + 1, full.data() + 7, color, 16);
  return color;
}

std::string TNuSymbolInfo::FormatHtmlColorLike(std::uint32_t aColor, std::string_view aOriginal) {
  std::string hex = ColorToHtmlHex(aColor);
  // The short form is used only when the original was short and every pair repeats: 0xAABBCC with
  // "#abc" gives "#abc", but 0xAABBCD stays "#aabbcd".
  if (IsShorthandHtmlColorHexString(aOriginal) && hex[1] == hex[2] && hex[3] == hex[4] &&
      hex[5] == hex[6]) {
    hex = {'#', hex[1], hex[3], hex[5]};
  }
  const bool hasLetter = std::any_of(aOriginal.begin(), aOriginal.end(), [](char c) {
    return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  });
  const bool hasLower =
      std::any_of(aOriginal.begin(), aOriginal.end(), [](char c) { return c >= 'a' && c <= 'f'; });
  // "#ABC" gives capitals; "#123" (no letters) and "#aBc" stay lower case.
  if (hasLetter && !hasLower) {
    for (char& c : hex) {
      if (c >= 'a' && c <= 'f') {
        c = static_cast<char>(c - 'a' + 'A');
      }
    }
  }
  return hex;
}

std::string TNuSymbolInfo::FormatNumber(double aValue) {
  char text[32];
  // %.15g drops trailing zeros and rounds away binary noise such as 0.30000000000000004.
  std::snprintf(text, sizeof text, "%.15g", aValue);
  std::string out = text;
  // A negative zero prints as "-0", which would read oddly in the source.
  if (out == "-0") {
    out = "0";
  }
  return out;
}

double TNuSymbolInfo::NumberStep(TNuLangSymbolType aType, std::string_view aNumber) {
  if (aType == TNuLangSymbolType::lstInteger) {
    long long value = 0;
    const auto [ptr, ec] = std::from_chars(aNumber.data(), aNumber.data() + aNumber.size(), value);
    if (ec != std::errc() || ptr != aNumber.data() + aNumber.size()) {
      value = 0;
    }
    // Unparseable text counts as 0, so "100" and "-500" step by 1 and "250" by 10.
    return value <= 100 ? 1 : 10;
  }
  const double value = ParseFloat(aNumber).value_or(0);
  // "1.0" steps 0.1, "2.5" steps 1 and "150.5" steps 10; text that cannot be read steps 0.1.
  return value <= 1 ? 0.1 : value <= 100 ? 1 : 10;
}

}  // namespace tesselo
