#pragma once

#include <cstddef>
#include <string_view>

// Conversions between byte offsets into UTF-8 text and character positions (code points before
// the position, counted from 0). These scan the whole text, so they are the reference the editor's
// indexed conversions are checked and measured against, and what the core uses on text it holds.
namespace tesselo {

// True for a byte that starts a code point (every byte but a continuation byte 10xxxxxx).
constexpr bool IsUtf8CodePointStart(char aByte) {
  return (static_cast<unsigned char>(aByte) & 0xC0) != 0x80;
}

// The number of code-point starts among the bytes before aByteOffset (clamped to the text).
std::size_t Utf8BytePosToCharPos(std::string_view aText, std::size_t aByteOffset);

// The offset of the byte that starts code point number aCharPos; 0 for a position of 0 or less,
// the text's length for a position at or past its number of code points.
std::size_t Utf8CharPosToBytePos(std::string_view aText, long long aCharPos);

std::size_t Utf8CodePointCount(std::string_view aText);

}  // namespace tesselo
