#pragma once

#include <optional>
#include <string_view>

namespace tesselo {

// Where "go to line" takes the caret for the number the user typed.
struct TGotoLineTarget {
  int Line = 0;          // 0-based line, when not TextEnd
  bool TextEnd = false;  // the number is past the last line: the end of the text
  bool operator==(const TGotoLineTarget&) const = default;
};

// The answer is read as a whole decimal number (white space around it allowed). 0 and 1 both
// mean the first line, n means line n-1 counted from 0, a number above aLineCount the end of the
// text. An answer that is not a number, or is negative, gives nothing: the caret stays.
std::optional<TGotoLineTarget> GotoLineTarget(std::string_view aAnswer, int aLineCount);

}  // namespace tesselo
