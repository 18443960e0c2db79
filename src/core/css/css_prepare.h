#pragma once

#include <cstddef>
#include <stop_token>
#include <string_view>
#include <utility>
#include <vector>

namespace tesselo {

using TCssByteRange = std::pair<std::size_t, std::size_t>;

// The byte ranges of a style sheet that the parser overwrites with spaces before it scans,
// because it does not model them: comments (and a stray "*/"), @import, @namespace and @charset
// statements, @page and @font-face blocks, and the "!important" marker (also written
// "! IMPORTANT"). One pass from start to end that reads strings, escapes and unquoted url(...)
// as CSS does, so that nothing inside them is taken for any of these; its work grows with the
// length of the text only. Sorted, never overlapping. Empty with aCancelled set when aStop
// (optional) is signalled during the pass.
std::vector<TCssByteRange> FindCssBlankedRanges(std::string_view aText,
                                                const std::stop_token* aStop, bool& aCancelled);

}  // namespace tesselo
