/*
 * Cuts overlong lines into shorter ones by inserting a break string, and measures the longest
 * line. BreakLongLines walks the text line by line and starts a new buffer only at the first
 * overlong line. It copies the stretches in between unchanged and asks PieceEnd where each piece
 * of an overlong line should end.
 */
#include "core/text/display_lines.h"

#include <algorithm>

namespace tesselo {

namespace {

bool IsLineEnd(char aChar) {
  return aChar == '\n' || aChar == '\r';
}

bool IsContinuationByte(char aChar) {
  return (static_cast<unsigned char>(aChar) & 0xC0) == 0x80;
}

bool IsBreakAfter(char aChar) {
  return aChar == ' ' || aChar == '>' || aChar == ';' || aChar == ',';
}

// Where a piece of aLine starting at aStart ends (exclusive): at most aMax bytes on.
std::size_t PieceEnd(std::string_view aLine, std::size_t aStart, std::size_t aMax) {
  const std::size_t limit = aStart + aMax;
  if (limit >= aLine.size()) {
    return aLine.size();
  }
  // Looks back over the last quarter of the room for a break character and ends the piece right
  // after it. With aMax 8 and aStart 0, limit is 8 and the loop checks bytes 7 and 6 (at 8 and 7,
  // while at > 6).
  for (std::size_t at = limit; at > limit - aMax / 4; --at) {
    if (IsBreakAfter(aLine[at - 1])) {
      return at;
    }
  }
  std::size_t at = limit;
  // Otherwise the cut backs off from the hard limit while the byte there continues a UTF-8
  // character, so it lands before a lead byte. It stops at aStart + 1, so each piece keeps at
  // least one byte and the caller's loop always advances.
  while (at > aStart + 1 && IsContinuationByte(aLine[at])) {
    --at;
  }
  return at;
}

}  // namespace

std::size_t BreakLongLines(std::string& aText, std::size_t aMaxLineBytes, std::string_view aBreak) {
  // A floor of 4 leaves room for a whole four-byte UTF-8 character and makes PieceEnd's break
  // search look at least one byte.
  aMaxLineBytes = std::max<std::size_t>(aMaxLineBytes, 4);
  std::string out;
  std::size_t breaks = 0;
  std::size_t copied = 0;  // aText up to here is in out already (once out is in use)
  std::size_t lineStart = 0;
  const std::size_t size = aText.size();
  while (lineStart < size) {
    std::size_t lineEnd = lineStart;
    while (lineEnd < size && !IsLineEnd(aText[lineEnd])) {
      ++lineEnd;
    }
    if (lineEnd - lineStart > aMaxLineBytes) {
      // The new buffer is started only at the first overlong line. Everything since copied,
      // including short lines, is appended before each overlong line is split.
      if (out.empty()) {
        out.reserve(size + size / aMaxLineBytes * aBreak.size() + aBreak.size());
      }
      out.append(aText, copied, lineStart - copied);
      const std::string_view line(aText.data() + lineStart, lineEnd - lineStart);
      std::size_t start = 0;
      while (start < line.size()) {
        const std::size_t end = PieceEnd(line, start, aMaxLineBytes);
        out.append(line.substr(start, end - start));
        if (end < line.size()) {
          out.append(aBreak);
          ++breaks;
        }
        start = end;
      }
      copied = lineEnd;
    }
    lineStart = lineEnd;
    // A run of line ends is skipped at once, whether CR LF or blank lines. Being short, it is
    // copied along with the next unchanged stretch.
    while (lineStart < size && IsLineEnd(aText[lineStart])) {
      ++lineStart;
    }
  }
  if (breaks > 0) {
    out.append(aText, copied, std::string::npos);
    aText = std::move(out);
  }
  return breaks;
}

std::size_t LongestLineBytes(std::string_view aText) {
  std::size_t longest = 0;
  std::size_t start = 0;
  // The <= runs one pass for empty text and counts the empty piece after a final line end. CR LF
  // counts as two ends with an empty line between them, which cannot raise the maximum.
  while (start <= aText.size()) {
    const std::size_t end = aText.find_first_of("\r\n", start);
    const std::size_t stop = end == std::string_view::npos ? aText.size() : end;
    longest = std::max(longest, stop - start);
    if (end == std::string_view::npos) {
      break;
    }
    start = end + 1;
  }
  return longest;
}

}  // namespace tesselo
