/*
 * Converts between byte offsets and code-point positions in UTF-8 text by counting lead bytes,
 * each call scanning from the start of the text.
 */
#include "core/text/utf8_positions.h"

#include <algorithm>

namespace tesselo {

std::size_t Utf8BytePosToCharPos(std::string_view aText, std::size_t aByteOffset) {
  const std::string_view before = aText.substr(0, std::min(aByteOffset, aText.size()));
  return static_cast<std::size_t>(
      std::count_if(before.begin(), before.end(), IsUtf8CodePointStart));
}

std::size_t Utf8CharPosToBytePos(std::string_view aText, long long aCharPos) {
  if (aCharPos <= 0) {
    return 0;
  }
  long long seen = 0;
  for (std::size_t i = 0; i < aText.size(); ++i) {
    if (IsUtf8CodePointStart(aText[i])) {
      // seen counts the code points already passed, so the first lead byte reached with seen equal
      // to aCharPos starts that code point. In "aé b", position 2 is byte 3.
      if (seen == aCharPos) {
        return i;
      }
      ++seen;
    }
  }
  return aText.size();
}

std::size_t Utf8CodePointCount(std::string_view aText) {
  return Utf8BytePosToCharPos(aText, aText.size());
}

}  // namespace tesselo
