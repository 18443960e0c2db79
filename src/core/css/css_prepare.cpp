#include "core/css/css_prepare.h"

#include <algorithm>
#include <array>

#include "core/common/string_utils.h"
#include "core/common/white_space.h"
#include "core/css/css_lexing.h"

namespace tesselo {

namespace {

using namespace css_lexing;

bool StartsWithNoCase(std::string_view aText, std::size_t aPos, std::string_view aWord) {
  return aPos <= aText.size() && aText.size() - aPos >= aWord.size() &&
         EqualsIgnoreAsciiCase(aText.substr(aPos, aWord.size()), aWord);
}

// "important" after the '!' at aText[aPos] and any white space: the end of the marker, else 0.
std::size_t ImportantEnd(std::string_view aText, std::size_t aPos) {
  std::size_t i = aPos + 1;
  while (i < aText.size() && IsCLocaleWhiteSpace(aText[i])) {
    ++i;
  }
  static constexpr std::string_view kImportant = "important";
  if (!StartsWithNoCase(aText, i, kImportant)) {
    return 0;
  }
  const std::size_t end = i + kImportant.size();
  return end < aText.size() && IsNameByte(aText[end]) ? 0 : end;
}

// The bytes that may start a string, an escape, a comment, a stray closer, an unquoted url, an
// "!important" or an at-rule.
constexpr std::array<bool, 256> kStarts = [] {
  std::array<bool, 256> starts{};
  for (const char c : {'"', '\'', '\\', '/', '*', '(', '!', '@'}) {
    starts[static_cast<unsigned char>(c)] = true;
  }
  return starts;
}();

// Adds [aFrom, aTo), joined to the last range when they touch (a run of stray closers is one).
void AddRange(std::vector<TCssByteRange>& aRanges, std::size_t aFrom, std::size_t aTo) {
  if (!aRanges.empty() && aRanges.back().second == aFrom) {
    aRanges.back().second = aTo;
  } else {
    aRanges.emplace_back(aFrom, aTo);
  }
}

}  // namespace

std::vector<TCssByteRange> FindCssBlankedRanges(std::string_view aText,
                                                const std::stop_token* aStop, bool& aCancelled) {
  aCancelled = false;
  std::vector<TCssByteRange> ranges;
  // An at-rule left as it is (not the statement or block looked for, or cut short) was read up
  // to here; one that starts before this point is not read again, so that a text of many
  // unfinished at-rules is read once, not once per at-rule.
  std::size_t lookedUntil = 0;
  constexpr std::size_t kPollEvery = 64 * 1024;
  std::size_t nextPoll = kPollEvery;
  std::size_t i = 0;
  while (i < aText.size()) {
    if (i >= nextPoll) {
      if (aStop != nullptr && aStop->stop_requested()) {
        aCancelled = true;
        return {};
      }
      nextPoll = i + kPollEvery;
    }
    // Most bytes start nothing the pass looks for: pass them in a tight loop.
    const std::size_t plainEnd = std::min(aText.size(), nextPoll);
    while (i < plainEnd && !kStarts[static_cast<unsigned char>(aText[i])]) {
      ++i;
    }
    if (i >= plainEnd) {
      continue;
    }
    const char c = aText[i];
    switch (c) {
      case '"':
      case '\'':
        i = SkipString(aText, i);
        continue;
      case '\\':
        i += 2;
        continue;
      case '/':
        if (i + 1 < aText.size() && aText[i + 1] == '*') {
          const std::size_t end = SkipComment(aText, i);
          AddRange(ranges, i, end);
          i = end;
          continue;
        }
        break;
      case '*':
        if (i + 1 < aText.size() && aText[i + 1] == '/') {
          AddRange(ranges, i, i + 2);  // a closer with no comment open
          i += 2;
          continue;
        }
        break;
      case '(':
        if (OpensUnquotedUrl(aText, i)) {
          i = SkipUnquotedUrl(aText, i);
          continue;
        }
        break;
      case '!':
        if (const std::size_t end = ImportantEnd(aText, i)) {
          AddRange(ranges, i, end);
          i = end;
          continue;
        }
        break;
      case '@': {
        const std::size_t keyword = i + 1;
        std::size_t nameEnd = keyword;
        while (nameEnd < aText.size() && IsNameByte(aText[nameEnd])) {
          ++nameEnd;
        }
        const std::string_view name = aText.substr(keyword, nameEnd - keyword);
        const bool statement = EqualsIgnoreAsciiCase(name, "import") ||
                               EqualsIgnoreAsciiCase(name, "namespace") ||
                               EqualsIgnoreAsciiCase(name, "charset");
        const bool block =
            EqualsIgnoreAsciiCase(name, "page") || EqualsIgnoreAsciiCase(name, "font-face");
        if ((statement || block) && i >= lookedUntil) {
          TAtRuleEnd how = TAtRuleEnd::Cut;
          const std::size_t end = FindAtRuleEnd(aText, nameEnd, how);
          if (how == (statement ? TAtRuleEnd::Statement : TAtRuleEnd::Block)) {
            AddRange(ranges, i, end);
            i = end;
            continue;
          }
          lookedUntil = end;
        }
        i = nameEnd;
        continue;
      }
      default:
        break;
    }
    ++i;
  }
  return ranges;
}

}  // namespace tesselo
