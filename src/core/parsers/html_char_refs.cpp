#include "core/parsers/html_char_refs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "core/parsers/html_named_char_refs.h"
#include "core/parsers/utf8_chars.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tesselo {

namespace {

namespace refs = named_char_refs;

std::string_view EntryName(const refs::TEntry& aEntry) {
  return {refs::kText + aEntry.Offset, aEntry.NameLength};
}

// The entry named exactly aName; nullptr when there is none.
const refs::TEntry* FindNamedRef(std::string_view aName) {
  const auto* end = std::end(refs::kEntries);
  const auto* it = std::lower_bound(
      std::begin(refs::kEntries), end, aName,
      [](const refs::TEntry& aEntry, std::string_view aKey) { return EntryName(aEntry) < aKey; });
  return it != end && EntryName(*it) == aName ? it : nullptr;
}

// What a browser makes of the numeric references that name no character of their own: the
// C1 controls as windows-1252 reads those bytes (0x80 to 0x9F; 0 where the byte stays).
constexpr std::array<std::uint16_t, 32> kC1Replacements{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::uint32_t NumericRefCodePoint(std::uint32_t aValue) {
  if (aValue == 0 || aValue > 0x10FFFF || (aValue >= 0xD800 && aValue <= 0xDFFF)) {
    return 0xFFFD;
  }
  if (aValue >= 0x80 && aValue <= 0x9F && kC1Replacements[aValue - 0x80] != 0) {
    return kC1Replacements[aValue - 0x80];
  }
  return aValue;
}

bool IsAsciiAlphanumeric(char c) {
  return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}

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

// Decodes the reference at aText[0] == '&' into aOut as a browser does in text; returns the
// bytes it used, 0 when it is none (the ampersand then stands for itself).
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
      // Past the last code point every value means the same: no need to count higher.
      value = std::min<std::uint32_t>(value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit),
                                      0x110000);
    }
    if (i == digitsStart) {
      return 0;
    }
    if (i < aText.size() && aText[i] == ';') {
      ++i;
    }
    Utf8Append(aOut, NumericRefCodePoint(value));
    return i;
  }
  // The longest name in the table that the text starts with: a name with its ';', or else
  // one of the old names a browser also takes without it ("&copy 2024", "&notit;" is "¬it;").
  std::size_t run = 1;
  const std::size_t runLimit = std::min(aText.size(), refs::kMaxNameLength + 2);
  while (run < runLimit && IsAsciiAlphanumeric(aText[run])) {
    ++run;
  }
  const refs::TEntry* entry = nullptr;
  std::size_t used = 0;
  if (run < aText.size() && aText[run] == ';' && run > 1) {
    entry = FindNamedRef(aText.substr(1, run - 1));
    used = run + 1;
  }
  for (std::size_t length = std::min(run - 1, refs::kMaxLegacyNameLength);
       entry == nullptr && length >= 2; --length) {
    entry = FindNamedRef(aText.substr(1, length));
    if (entry != nullptr && (entry->ValueLength & refs::kLegacyBit) == 0) {
      entry = nullptr;
    }
    used = length + 1;
  }
  if (entry == nullptr) {
    return 0;
  }
  const std::size_t valueLength = entry->ValueLength & ~refs::kLegacyBit & 0xFFu;
  std::memcpy(aOut.At, refs::kText + entry->Offset + entry->NameLength, valueLength);
  aOut.At += valueLength;
  return used;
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
    // The output runs ahead of the input by at most a fifth (see DecodedSizeBound), so a whole
    // block always fits.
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
