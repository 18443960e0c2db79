#pragma once

#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tesselo {

// The index of the first aByte in s[aFrom, aSize), or aSize. Most searches of the HTML scanner
// end within a few bytes (the quote that closes a short value, the '<' after a short text):
// the first sixteen bytes are looked at here, without the cost of a call, and only a longer
// search goes on in memchr.
inline std::size_t FindByte(const char* s, std::size_t aFrom, std::size_t aSize, char aByte) {
  if (aFrom >= aSize) {
    return aSize;
  }
#if defined(__SSE2__)
  if (aSize - aFrom >= 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + aFrom));
    const auto bits =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(aByte))));
    if (bits != 0) {
      return aFrom + static_cast<std::size_t>(std::countr_zero(bits));
    }
    aFrom += 16;
  }
#endif
  const void* hit = std::memchr(s + aFrom, aByte, aSize - aFrom);
  return hit == nullptr ? aSize : static_cast<std::size_t>(static_cast<const char*>(hit) - s);
}

}  // namespace tesselo
