#include "core/parsers/html_char_refs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "core/parsers/utf8_chars.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// What a byte of text asks of the decoder.
enum TTextByte : unsigned char { tbPlain, tbAmp, tbSpace };

constexpr std::array<unsigned char, 256> kTextBytes = [] {
  std::array<unsigned char, 256> table{};
  table['&'] = tbAmp;
  for (const unsigned char c : {' ', '\t', '\n', '\r', '\f'}) {
    table[c] = tbSpace;
  }
  return table;
}();

// Bytes that the page copy writes as character references.
constexpr std::array<bool, 256> kEscapedBytes = [] {
  std::array<bool, 256> table{};
  for (const unsigned char c : {'&', '<', '>', '"'}) {
    table[c] = true;
  }
  return table;
}();

// Lets the UTF-8 encoder write to a bare buffer.
struct TCharOut {
  char* At;
  void push_back(char c) { *At++ = c; }
};

// Decodes the reference at aText[0] == '&' into aOut; returns the bytes it used, 0 when it is
// none. What it writes is never longer than what it used.
std::size_t DecodeReference(std::string_view aText, TCharOut& aOut) {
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

#if defined(__SSE2__)
// Bits of the bytes of a block that are white space as text folds it.
inline unsigned WhiteSpaceBits(__m128i aBlock) {
  __m128i white = _mm_cmpeq_epi8(aBlock, _mm_set1_epi8(' '));
  white = _mm_or_si128(white, _mm_cmpeq_epi8(aBlock, _mm_set1_epi8('\t')));
  white = _mm_or_si128(white, _mm_cmpeq_epi8(aBlock, _mm_set1_epi8('\n')));
  white = _mm_or_si128(white, _mm_cmpeq_epi8(aBlock, _mm_set1_epi8('\r')));
  white = _mm_or_si128(white, _mm_cmpeq_epi8(aBlock, _mm_set1_epi8('\f')));
  return static_cast<unsigned>(_mm_movemask_epi8(white));
}
#endif

// The end of the run of white space at s[aFrom] (indentation runs long in real pages).
std::size_t SkipWhiteSpace(const char* s, std::size_t aFrom, std::size_t aSize) {
  std::size_t i = aFrom;
#if defined(__SSE2__)
  for (; i + 16 <= aSize; i += 16) {
    const unsigned other =
        ~WhiteSpaceBits(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i))) & 0xFFFFu;
    if (other != 0) {
      return i + static_cast<std::size_t>(std::countr_zero(other));
    }
  }
#endif
  while (i < aSize && kTextBytes[static_cast<unsigned char>(s[i])] == tbSpace) {
    ++i;
  }
  return i;
}

// The first byte at or after aFrom that the page copy writes as a character reference.
std::size_t SkipUnescaped(const char* s, std::size_t aFrom, std::size_t aSize) {
  std::size_t i = aFrom;
#if defined(__SSE2__)
  for (; i + 16 <= aSize; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    __m128i hit = _mm_cmpeq_epi8(block, _mm_set1_epi8('&'));
    hit = _mm_or_si128(hit, _mm_cmpeq_epi8(block, _mm_set1_epi8('<')));
    hit = _mm_or_si128(hit, _mm_cmpeq_epi8(block, _mm_set1_epi8('>')));
    hit = _mm_or_si128(hit, _mm_cmpeq_epi8(block, _mm_set1_epi8('"')));
    const auto bits = static_cast<unsigned>(_mm_movemask_epi8(hit));
    if (bits != 0) {
      return i + static_cast<std::size_t>(std::countr_zero(bits));
    }
  }
#endif
  while (i < aSize && !kEscapedBytes[static_cast<unsigned char>(s[i])]) {
    ++i;
  }
  return i;
}

}  // namespace

std::size_t DecodeHtmlTextData(std::string_view aText, bool aFoldWhiteSpace, char* aOut,
                               bool& aChanged) {
  // White space only needs a look when it is folded.
  const unsigned char spaceClass = aFoldWhiteSpace ? tbSpace : tbPlain;
  const char* s = aText.data();
  const std::size_t size = aText.size();
  TCharOut out{aOut};
  bool changed = false;
  std::size_t i = 0;
  while (i < size) {
#if defined(__SSE2__)
    // Sixteen bytes at a time up to the next byte that needs a look: an ampersand, or white
    // space that folding changes (a lone space before a byte that is not white space stays).
    // The output never runs ahead of the input, so a whole block always fits.
    while (i + 16 <= size) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out.At), block);
      auto mask =
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('&'))));
      if (aFoldWhiteSpace) {
        const __m128i spaces = _mm_cmpeq_epi8(block, _mm_set1_epi8(' '));
        const unsigned whiteBits = WhiteSpaceBits(block);
        // The byte after the block is not known here: its last space gets a look of its own.
        const unsigned nextIsWhite = (whiteBits >> 1) | 0x8000u;
        const unsigned loneSpaces = static_cast<unsigned>(_mm_movemask_epi8(spaces)) & ~nextIsWhite;
        mask |= whiteBits & ~loneSpaces;
      }
      if (mask == 0) {
        i += 16;
        out.At += 16;
        continue;
      }
      const auto plain = static_cast<std::size_t>(std::countr_zero(mask));
      i += plain;
      out.At += plain;
      break;
    }
    if (i >= size) {
      break;
    }
#endif
    const auto c = static_cast<unsigned char>(s[i]);
    unsigned char kind = kTextBytes[c];
    if (kind == tbSpace) {
      kind = spaceClass;
    }
    if (kind == tbPlain) {
      *out.At++ = static_cast<char>(c);
      ++i;
      continue;
    }
    if (kind == tbAmp) {
      const std::size_t used = DecodeReference(aText.substr(i), out);
      if (used == 0) {
        *out.At++ = '&';
        ++i;
      } else {
        i += used;
        changed = true;
      }
      continue;
    }
    // A run of white space becomes one space; a lone space stays as it is.
    const std::size_t runEnd = SkipWhiteSpace(s, i + 1, size);
    changed = changed || c != ' ' || runEnd != i + 1;
    *out.At++ = ' ';
    i = runEnd;
  }
  aChanged = changed;
  return static_cast<std::size_t>(out.At - aOut);
}

void WriteHtmlEscaped(THtmlCopyWriter& aOut, std::string_view aText) {
  const char* s = aText.data();
  const std::size_t size = aText.size();
  std::size_t i = 0;
  while (i < size) {
    // Copy the stretch up to the next byte to escape whole.
    const std::size_t plainEnd = SkipUnescaped(s, i, size);
    char* at = aOut.Room(plainEnd - i + 6);
    at = PutText(at, aText.substr(i, plainEnd - i));
    if (plainEnd < size) {
      switch (s[plainEnd]) {
        case '&':
          at = PutText(at, "&amp;");
          break;
        case '<':
          at = PutText(at, "&lt;");
          break;
        case '>':
          at = PutText(at, "&gt;");
          break;
        default:
          at = PutText(at, "&quot;");
          break;
      }
    }
    aOut.Advance(at);
    i = plainEnd + 1;
  }
}

}  // namespace tesselo
