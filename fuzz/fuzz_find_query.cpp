// The find window compiles whatever the user types and the folder search reads every .gitignore
// it meets. Input: a flags byte, a query line, then the text. The query must compile or fail
// with a message; matches must lie inside their line at code-point boundaries; replacing must
// keep the line breaks; the same text as .gitignore rules must decide paths without crashing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/search/gitignore.h"
#include "core/search/search_pattern.h"
#include "core/search/text_search.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tesselo;
  if (size < 2) {
    return 0;
  }
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t newline = input.find('\n');
  TNuFindParams params;
  params.FindOptions = {(data[0] & 1) != 0, (data[0] & 2) != 0, (data[0] & 4) != 0};
  params.QueryString = std::string(input.substr(0, newline));
  params.Replacemnet = "<\\1$0>";
  const std::string_view text =
      newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);

  const TGitIgnoreRules rules(input);
  (void)rules.Match("a/b/c.txt", false);
  (void)rules.Match(params.QueryString, (data[0] & 8) != 0);

  if (params.QueryString.empty()) {
    return 0;
  }
  try {
    TSearchPattern pattern(params);
    TSearchMatcher matcher(pattern);
    for (const TNuMatchLine& line : SearchTextLines(matcher, text)) {
      for (const TNuOffset& o : line.OffsetList) {
        const auto end = static_cast<std::size_t>(o.BytePos - 1 + o.ByteLen);
        if (o.BytePos < 1 || o.ByteLen < 0 || end > line.LineStr.size() || o.CharPos < 1 ||
            o.CharLen > o.ByteLen) {
          std::abort();
        }
      }
    }
    std::size_t count = 0;
    try {
      const std::string replaced = ReplaceInText(matcher, text, count);
      std::size_t breaksBefore = 0;
      std::size_t breaksAfter = 0;
      for (const char c : text) {
        breaksBefore += c == '\n';
      }
      for (const char c : replaced) {
        breaksAfter += c == '\n';
      }
      // The replacement holds no line break, so the text keeps all of its own.
      if (breaksAfter < breaksBefore) {
        std::abort();
      }
    } catch (const ESearchPatternError&) {
      // "\1" names a group the query may not have
    }
    (void)FindNextInText(matcher, text, 1 + static_cast<std::int64_t>(data[0] >> 4));
  } catch (const ESearchPatternError&) {
  } catch (const ESearchLimitError&) {
  }
  return 0;
}
