#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tesselo {

// Parse results count positions in characters (code points), as the editor does. Text comes in
// as UTF-8 that may be damaged: a byte that does not start a well-formed sequence counts as one
// character on its own, the same rule the editing component uses, so that positions stay in step
// with the editor whatever the bytes are.

// Length in bytes of the character that starts at p (1 to 4); 1 for ASCII and for any byte that
// does not start a well-formed sequence (overlong forms, surrogates and values past U+10FFFF
// are not well-formed).
inline std::size_t Utf8CharLen(const char* p, const char* end) {
  const auto b0 = static_cast<unsigned char>(*p);
  if (b0 < 0x80) {
    return 1;
  }
  const std::size_t avail = static_cast<std::size_t>(end - p);
  auto cont = [&](std::size_t i) {
    return i < avail && (static_cast<unsigned char>(p[i]) & 0xC0) == 0x80;
  };
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    return cont(1) ? 2 : 1;
  }
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (!cont(1) || !cont(2)) {
      return 1;
    }
    const auto b1 = static_cast<unsigned char>(p[1]);
    if ((b0 == 0xE0 && b1 < 0xA0) || (b0 == 0xED && b1 > 0x9F)) {
      return 1;
    }
    return 3;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (!cont(1) || !cont(2) || !cont(3)) {
      return 1;
    }
    const auto b1 = static_cast<unsigned char>(p[1]);
    if ((b0 == 0xF0 && b1 < 0x90) || (b0 == 0xF4 && b1 > 0x8F)) {
      return 1;
    }
    return 4;
  }
  return 1;
}

// The code point of the character at p whose length Utf8CharLen gave; an ill-formed byte
// yields its own byte value plus 0xDC00 (never a character any rule looks for).
inline std::uint32_t Utf8Decode(const char* p, std::size_t len) {
  const auto b = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(p[i]));
  };
  switch (len) {
    case 2:
      return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3:
      return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    case 4:
      return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    default:
      return b(0) < 0x80 ? b(0) : 0xDC00 + b(0);
  }
}

// Number of characters in [p, end). Runs of ASCII are counted eight bytes at a time.
inline std::int64_t Utf8CountChars(const char* p, const char* end) {
  std::int64_t count = 0;
  while (p < end) {
    if (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      if ((word & 0x8080808080808080ULL) == 0) {
        p += 8;
        count += 8;
        continue;
      }
    } else if (static_cast<unsigned char>(*p) < 0x80) {
      ++p;  // the short tail of a piece, mostly ASCII
      ++count;
      continue;
    }
    p += Utf8CharLen(p, end);
    ++count;
  }
  return count;
}

// Length of the run of ASCII bytes at the start of [p, p + aSize), read eight bytes at a time.
inline std::size_t Utf8AsciiPrefix(const char* p, std::size_t aSize) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  std::size_t i = 0;
  for (; i + 32 <= aSize; i += 32) {
    std::uint64_t words[4];
    std::memcpy(words, p + i, 32);
    if (((words[0] | words[1] | words[2] | words[3]) & kHighBits) != 0) {
      break;
    }
  }
  for (; i + 8 <= aSize; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    if ((word & kHighBits) != 0) {
      break;
    }
  }
  while (i < aSize && static_cast<unsigned char>(p[i]) < 0x80) {
    ++i;
  }
  return i;
}

// Appends the UTF-8 form of a code point (U+FFFD for values that are not characters).
template <typename TString>
void Utf8Append(TString& aOut, std::uint32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    cp = 0xFFFD;
  }
  if (cp < 0x80) {
    aOut.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    aOut.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    aOut.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    aOut.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    aOut.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    aOut.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    aOut.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    aOut.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    aOut.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    aOut.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace tesselo
