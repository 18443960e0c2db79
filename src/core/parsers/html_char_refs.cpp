#include "core/parsers/html_char_refs.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "core/parsers/utf8_chars.h"

namespace tesselo {

namespace {

struct TNamedRef {
  std::string_view Name;
  std::uint32_t CodePoint;
};

// Sorted by name for binary search. The references people type by hand; anything rarer is
// left as written, which a browser shows the same way it shows an unknown reference.
constexpr std::array<TNamedRef, 48> kNamedRefs{{
    {"AElig", 0xC6},   {"Aacute", 0xC1},  {"Auml", 0xC4},     {"Eacute", 0xC9},  {"Ouml", 0xD6},
    {"Uuml", 0xDC},    {"aacute", 0xE1},  {"acute", 0xB4},    {"aelig", 0xE6},   {"agrave", 0xE0},
    {"amp", '&'},      {"apos", '\''},    {"auml", 0xE4},     {"bull", 0x2022},  {"ccedil", 0xE7},
    {"cent", 0xA2},    {"copy", 0xA9},    {"deg", 0xB0},      {"eacute", 0xE9},  {"egrave", 0xE8},
    {"euro", 0x20AC},  {"gt", '>'},       {"hellip", 0x2026}, {"iexcl", 0xA1},   {"laquo", 0xAB},
    {"ldquo", 0x201C}, {"lsquo", 0x2018}, {"lt", '<'},        {"mdash", 0x2014}, {"middot", 0xB7},
    {"nbsp", 0xA0},    {"ndash", 0x2013}, {"ntilde", 0xF1},   {"ouml", 0xF6},    {"para", 0xB6},
    {"plusmn", 0xB1},  {"pound", 0xA3},   {"quot", '"'},      {"raquo", 0xBB},   {"rdquo", 0x201D},
    {"reg", 0xAE},     {"rsquo", 0x2019}, {"sect", 0xA7},     {"szlig", 0xDF},   {"times", 0xD7},
    {"trade", 0x2122}, {"uuml", 0xFC},    {"yen", 0xA5},
}};
static_assert(std::is_sorted(kNamedRefs.begin(), kNamedRefs.end(),
                             [](const TNamedRef& a, const TNamedRef& b) {
                               return a.Name < b.Name;
                             }));

bool IsFoldSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Decodes the reference at aText[0] == '&'; returns the bytes it used, 0 when it is none.
std::size_t DecodeReference(std::string_view aText, std::string& aOut) {
  if (aText.size() >= 3 && aText[1] == '#') {
    const bool hex = aText[2] == 'x' || aText[2] == 'X';
    std::size_t i = hex ? 3 : 2;
    const std::size_t digitsStart = i;
    std::uint32_t value = 0;
    for (; i < aText.size(); ++i) {
      const char c = aText[i];
      int digit = -1;
      if (c >= '0' && c <= '9') {
        digit = c - '0';
      } else if (hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f') {
        digit = (c | 0x20) - 'a' + 10;
      } else {
        break;
      }
      value = std::min<std::uint32_t>(value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit),
                                      0x110000);
    }
    if (i == digitsStart) {
      return 0;
    }
    if (i < aText.size() && aText[i] == ';') {
      ++i;
    }
    Utf8Append(aOut, value == 0 ? 0xFFFD : value);
    return i;
  }
  const std::size_t semi = aText.substr(0, 10).find(';');
  if (semi == std::string_view::npos || semi < 2) {
    return 0;
  }
  const std::string_view name = aText.substr(1, semi - 1);
  const auto* it =
      std::lower_bound(kNamedRefs.begin(), kNamedRefs.end(), name,
                       [](const TNamedRef& r, std::string_view n) { return r.Name < n; });
  if (it == kNamedRefs.end() || it->Name != name) {
    return 0;
  }
  Utf8Append(aOut, it->CodePoint);
  return semi + 1;
}

}  // namespace

void AppendHtmlTextData(std::string& aOut, std::string_view aText, bool aFoldWhiteSpace) {
  std::size_t i = 0;
  while (i < aText.size()) {
    // Copy the plain stretch up to the next byte that needs a look in one go.
    std::size_t plainEnd = i;
    while (plainEnd < aText.size() && aText[plainEnd] != '&' &&
           !(aFoldWhiteSpace && IsFoldSpace(aText[plainEnd]) &&
             (aText[plainEnd] != ' ' ||
              (plainEnd + 1 < aText.size() && IsFoldSpace(aText[plainEnd + 1]))))) {
      ++plainEnd;
    }
    aOut.append(aText.data() + i, plainEnd - i);
    i = plainEnd;
    if (i == aText.size()) {
      break;
    }
    if (aText[i] == '&') {
      const std::size_t used = DecodeReference(aText.substr(i), aOut);
      if (used == 0) {
        aOut += '&';
        ++i;
      } else {
        i += used;
      }
      continue;
    }
    aOut += ' ';
    while (i < aText.size() && IsFoldSpace(aText[i])) {
      ++i;
    }
  }
}

void AppendHtmlEscaped(std::string& aOut, std::string_view aText) {
  std::size_t i = 0;
  while (i < aText.size()) {
    const std::size_t next = aText.find_first_of("&<>\"", i);
    const std::size_t plainEnd = next == std::string_view::npos ? aText.size() : next;
    aOut.append(aText.data() + i, plainEnd - i);
    if (plainEnd == aText.size()) {
      break;
    }
    switch (aText[plainEnd]) {
      case '&':
        aOut += "&amp;";
        break;
      case '<':
        aOut += "&lt;";
        break;
      case '>':
        aOut += "&gt;";
        break;
      default:
        aOut += "&quot;";
        break;
    }
    i = plainEnd + 1;
  }
}

}  // namespace tesselo
