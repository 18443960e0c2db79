#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/search/find_params.h"

namespace tesselo {

// The query cannot become a pattern: an empty query, a regular expression PCRE2 rejects, or a
// replacement that names a group the pattern lacks. what() is PCRE2's message in a sentence
// that can be shown as it stands; Offset is where in the query (or replacement) it went wrong,
// in bytes, or -1.
class ESearchPatternError : public std::invalid_argument {
 public:
  ESearchPatternError(const std::string& aMessage, long aOffset)
      : std::invalid_argument(aMessage), Offset(aOffset) {}
  long Offset;
};

// A match needed more work than the limits allow (a pattern that backtracks without end).
class ESearchLimitError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The message of an empty query, raised by every operation that needs a pattern.
inline constexpr std::string_view kEmptyQueryMessage =
    "Searching an empty string with TPerlRegEx is not allowed!";

// Every character that means something in a pattern, escaped: the query as plain text.
std::string EscapeRegexLiteral(std::string_view aText);

// The pattern of a query: the query as typed (regular expression) or escaped (plain text). For
// whole words a match may neither start nor end inside a word: a plain-text query gets word
// boundaries at the edges that are word characters; a regular expression is grouped and each
// match is checked at both ends. Throws ESearchPatternError with kEmptyQueryMessage for an empty
// query.
std::string BuildFindPattern(const TNuFindParams& aParams);

// A compiled query (PCRE2, UTF-8 with Unicode word characters, JIT). Immutable, so threads
// share one; each thread matches through its own TSearchMatcher.
class TSearchPattern {
 public:
  // Throws ESearchPatternError with PCRE2's message for a pattern that does not compile.
  explicit TSearchPattern(const TNuFindParams& aParams);
  ~TSearchPattern();
  TSearchPattern(const TSearchPattern&) = delete;
  TSearchPattern& operator=(const TSearchPattern&) = delete;

  const std::string& Pattern() const { return FPattern; }
  const TNuFindParams& Params() const { return FParams; }
  // A plain-text query cannot match across a line break, so a whole text can be scanned at once
  // instead of line by line with the same result.
  bool IsPlainText() const { return !FParams.FindOptions.EnableRegEx; }

 private:
  friend class TSearchMatcher;
  TNuFindParams FParams;
  std::string FPattern;
  std::string FReplacement;  // in PCRE2's syntax, \1 already turned into ${1}
  void* FCode = nullptr;     // pcre2_code_8
};

// One thread's matching state: match data, the work limits and a JIT stack.
class TSearchMatcher {
 public:
  explicit TSearchMatcher(const TSearchPattern& aPattern);
  ~TSearchMatcher();
  TSearchMatcher(const TSearchMatcher&) = delete;
  TSearchMatcher& operator=(const TSearchMatcher&) = delete;

  const TSearchPattern& Pattern() const { return FPattern; }
  // Work on the user-interface thread gets a time budget: past aDeadline every further match
  // call throws ESearchLimitError.
  void SetDeadline(std::chrono::steady_clock::time_point aDeadline) { FDeadline = aDeadline; }

  // The byte range [first, second) of the first match at or after aStart; with aNotEmptyAtStart
  // an empty match at aStart does not count. Throws ESearchLimitError.
  std::optional<std::pair<std::size_t, std::size_t>> Find(std::string_view aSubject,
                                                          std::size_t aStart,
                                                          bool aNotEmptyAtStart = false);
  // Every match of one line, left to right, with 1-based character and byte positions.
  std::vector<TNuOffset> MatchLine(std::string_view aLine);
  // The replacement text of the match that the last Find() on aSubject returned (PCRE2's
  // replacement syntax for regular expressions, the replacement as it stands for plain text).
  // Throws ESearchPatternError for a replacement PCRE2 rejects.
  std::string ReplacementOfLastMatch(std::string_view aSubject);

 private:
  const TSearchPattern& FPattern;
  void* FMatchData = nullptr;  // pcre2_match_data_8
  void* FContext = nullptr;    // pcre2_match_context_8
  void* FJitStack = nullptr;   // pcre2_jit_stack_8
  std::optional<std::chrono::steady_clock::time_point> FDeadline;
  void CheckDeadline() const;
};

// Where a line ends: [aStart, End) is the line's text, Next starts the following line. Line
// breaks are LF, CRLF and a lone CR, as the editor counts them.
struct TLineSpan {
  std::size_t End;
  std::size_t Next;
};
TLineSpan NextLineSpan(std::string_view aText, std::size_t aStart);

// Characters in UTF-8 bytes as the editor counts them (a damaged byte is one character).
std::size_t CountCodePoints(std::string_view aUtf8);

}  // namespace tesselo
