#pragma once

#include <cstddef>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/search/find_params.h"
#include "core/search/search_pattern.h"

namespace tesselo {

// Every line of aText with at least one match, in order, with 1-based line numbers. Lines end
// at LF, CRLF or a lone CR. A stop request ends the scan early (the caller discards what it
// got). Throws ESearchLimitError.
std::vector<TNuMatchLine> SearchTextLines(TSearchMatcher& aMatcher, std::string_view aText,
                                          const std::stop_token& aStop = {});

// One replacement in a text: the bytes [Start, End) become Text.
struct TTextEdit {
  std::size_t Start = 0;
  std::size_t End = 0;
  std::string Text;
  bool operator==(const TTextEdit&) const = default;
};

// The replacement of every match in aText, line by line as it was searched (so "^" and "$" mean
// the same in both), in ascending order without overlaps. Only the matches are edited: line
// breaks and bytes that form no character (which never match) stay as they are. aOnlyLineNo
// (1-based) limits the edits to that line; 0 takes every line. Throws ESearchPatternError for a
// replacement PCRE2 rejects, ESearchLimitError.
std::vector<TTextEdit> ReplacementEdits(TSearchMatcher& aMatcher, std::string_view aText,
                                        std::int64_t aOnlyLineNo = 0);

// aText with aEdits (ascending, not overlapping) made.
std::string ApplyTextEdits(std::string_view aText, const std::vector<TTextEdit>& aEdits);

// aText with every match replaced, line by line as it was searched (so "^" and "$" mean the
// same in both), its line breaks kept byte for byte. aCount receives the number of matches.
// aOnlyLineNo (1-based) limits the replacement to that line; 0 replaces in every line.
std::string ReplaceInText(TSearchMatcher& aMatcher, std::string_view aText, std::size_t& aCount,
                          std::int64_t aOnlyLineNo = 0);

// The first match at or after the 1-based character index aFindStart of aText, positions
// relative to aText; an invalid offset when there is none. An empty match exactly at the start
// is passed over so that repeating the search moves on.
TNuOffset FindNextInText(TSearchMatcher& aMatcher, std::string_view aText, std::int64_t aFindStart);

// The last match that starts before the 1-based character index aBefore of aText (lines matched
// one at a time, as the search lists them); an invalid offset when there is none.
TNuOffset FindPreviousInText(TSearchMatcher& aMatcher, std::string_view aText,
                             std::int64_t aBefore);

}  // namespace tesselo
