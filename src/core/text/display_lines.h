#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tesselo {

// Breaks every line of aText longer than aMaxLineBytes into lines of at most that many bytes by
// inserting aBreak, and answers how many breaks went in (0 leaves aText untouched). A piece ends
// after the last space, ">", ";" or "," in the last quarter of its room when there is one, and
// never inside a UTF-8 character. The editing component measures a whole line whenever it shows
// any part of it, so a line of many megabytes would hold the window for as many seconds.
std::size_t BreakLongLines(std::string& aText, std::size_t aMaxLineBytes, std::string_view aBreak);

// The length in bytes of the longest line of aText (CR, LF and CR LF end lines).
std::size_t LongestLineBytes(std::string_view aText);

}  // namespace tesselo
