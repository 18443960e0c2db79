#include "core/search/search_pattern.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "core/parsers/utf8_chars.h"

namespace tesselo {
namespace {

// Work limits of one match call. PCRE2's own defaults, spelled out because the find window runs
// whatever the user types: a pattern that backtracks without end stops with an error instead of
// holding a worker (and a file's search) for hours.
constexpr std::uint32_t kMatchLimit = 10'000'000;
constexpr std::uint32_t kDepthLimit = 10'000'000;
constexpr std::uint32_t kHeapLimitKiB = 64 * 1024;
constexpr std::size_t kJitStackStart = std::size_t{32} * 1024;
constexpr std::size_t kJitStackMax = std::size_t{4} * 1024 * 1024;

std::string ErrorText(int aCode) {
  PCRE2_UCHAR message[256];
  pcre2_get_error_message(aCode, message, sizeof message);
  return reinterpret_cast<const char*>(message);
}

bool IsLimitError(int aRc) {
  return aRc == PCRE2_ERROR_MATCHLIMIT || aRc == PCRE2_ERROR_DEPTHLIMIT ||
         aRc == PCRE2_ERROR_HEAPLIMIT || aRc == PCRE2_ERROR_JIT_STACKLIMIT ||
         aRc == PCRE2_ERROR_NOMEMORY;
}

[[noreturn]] void ThrowLimit() {
  throw ESearchLimitError(
      "The regular expression needs too much work to match here (it backtracks without end); "
      "make it more specific.");
}

// Users write group references as \1 (as most editors take them); PCRE2 spells them $1. A
// backslash before anything else keeps its PCRE2 meaning (\n, \u, \\ ...).
std::string ToPcre2Replacement(std::string_view aReplacement) {
  std::string out;
  out.reserve(aReplacement.size() + 8);
  for (std::size_t i = 0; i < aReplacement.size(); ++i) {
    const char c = aReplacement[i];
    if (c != '\\' || i + 1 >= aReplacement.size()) {
      out += c;
      continue;
    }
    const char next = aReplacement[i + 1];
    if (next >= '0' && next <= '9') {
      out += "${";
      ++i;
      while (i < aReplacement.size() && aReplacement[i] >= '0' && aReplacement[i] <= '9') {
        out += aReplacement[i++];
      }
      --i;
      out += '}';
    } else {
      out += c;
      out += next;
      ++i;
    }
  }
  return out;
}

// Whole words: the match may not start or end inside a word. Where a query's edge is a word
// character that is a word boundary; where it is punctuation ("<div", ".btn", "$el") there is
// nothing to check, or the query could never match after a space. A regular expression's edges
// are only known per match, so this check looks at the match itself: it fails only between two
// word characters.
constexpr std::string_view kInsideWordCheck = "(?!(?<=\\w)\\w)";
constexpr std::string_view kGroupOpen = "(?:";
// \E ends a \Q the query left open, so that the group closes; without one it is ignored.
constexpr std::string_view kGroupClose = "\\E)";

enum class TEdgeKind { ekWord, ekOther, ekUnknown };

TEdgeKind EdgeKind(unsigned char aChar) {
  if (aChar >= 0x80) {
    return TEdgeKind::ekUnknown;  // a letter or a dash: Unicode decides, per match
  }
  return std::isalnum(aChar) != 0 || aChar == '_' ? TEdgeKind::ekWord : TEdgeKind::ekOther;
}

// The check at one edge of a plain-text query.
std::string_view PlainEdgeCheck(unsigned char aEdgeChar) {
  switch (EdgeKind(aEdgeChar)) {
    case TEdgeKind::ekWord:
      return "\\b";
    case TEdgeKind::ekOther:
      return {};
    case TEdgeKind::ekUnknown:
      break;
  }
  return kInsideWordCheck;
}

}  // namespace

std::string EscapeRegexLiteral(std::string_view aText) {
  std::string out;
  out.reserve(aText.size() * 2);
  for (const char c : aText) {
    // Every ASCII punctuation character: a backslash before one is always the character itself.
    if (std::strchr("\\^$.|?*+()[]{}-#/&~<>=!:,'\"%@`;", c) != nullptr && c != '\0') {
      out += '\\';
    }
    out += c;
  }
  return out;
}

std::string BuildFindPattern(const TNuFindParams& aParams) {
  if (!aParams.HasQueryString()) {
    throw ESearchPatternError(std::string(kEmptyQueryMessage), -1);
  }
  const std::string& query = aParams.QueryString;
  if (!aParams.FindOptions.WholeWordOnly) {
    return aParams.FindOptions.EnableRegEx ? query : EscapeRegexLiteral(query);
  }
  if (!aParams.FindOptions.EnableRegEx) {
    // A plain-text query's edges are known: a word boundary only where it is a letter or digit.
    std::string pattern(PlainEdgeCheck(static_cast<unsigned char>(query.front())));
    pattern += EscapeRegexLiteral(query);
    // The last byte of a multi-byte character is >= 0x80 too, so it is never taken for ASCII.
    pattern += PlainEdgeCheck(static_cast<unsigned char>(query.back()));
    return pattern;
  }
  // Grouped, so that the checks hold for every alternative of "a|b", not for the first and the
  // last only.
  std::string pattern;
  pattern.reserve(query.size() + 2 * kInsideWordCheck.size() + 8);
  pattern += kInsideWordCheck;
  pattern += kGroupOpen;
  pattern += query;
  pattern += kGroupClose;
  pattern += kInsideWordCheck;
  return pattern;
}

TSearchPattern::TSearchPattern(const TNuFindParams& aParams)
    : FParams(aParams),
      FPattern(BuildFindPattern(aParams)),
      FReplacement(aParams.FindOptions.EnableRegEx ? ToPcre2Replacement(aParams.Replacemnet)
                                                   : aParams.Replacemnet) {
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  // Invalid UTF-8 in a subject never matches instead of failing the search.
  std::uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
  if (!aParams.FindOptions.CaseSensitive) {
    options |= PCRE2_CASELESS;
  }
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(FPattern.data()), FPattern.size(),
                                   options, &errorCode, &errorOffset, nullptr);
  if (code == nullptr) {
    // The offset is in the built pattern; the user sees the query, so map it back for the
    // regular-expression case (the pattern is the query there, after a possible leading \b).
    long offset = static_cast<long>(errorOffset);
    if (aParams.FindOptions.WholeWordOnly) {
      offset =
          std::max(0L, offset - static_cast<long>(kInsideWordCheck.size() + kGroupOpen.size()));
    }
    offset = std::min(offset, static_cast<long>(aParams.QueryString.size()));
    throw ESearchPatternError("Invalid regular expression at position " +
                                  std::to_string(offset + 1) + ": " + ErrorText(errorCode) + ".",
                              offset);
  }
  // Without JIT (an unsupported CPU) the interpreter gives the same answers, only slower.
  pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
  FCode = code;
}

TSearchPattern::~TSearchPattern() {
  pcre2_code_free(static_cast<pcre2_code*>(FCode));
}

TSearchMatcher::TSearchMatcher(const TSearchPattern& aPattern) : FPattern(aPattern) {
  auto* code = static_cast<pcre2_code*>(aPattern.FCode);
  FMatchData = pcre2_match_data_create_from_pattern(code, nullptr);
  auto* context = pcre2_match_context_create(nullptr);
  pcre2_set_match_limit(context, kMatchLimit);
  pcre2_set_depth_limit(context, kDepthLimit);
  pcre2_set_heap_limit(context, kHeapLimitKiB);
  auto* jitStack = pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr);
  if (jitStack != nullptr) {
    pcre2_jit_stack_assign(context, nullptr, jitStack);
  }
  FContext = context;
  FJitStack = jitStack;
  if (FMatchData == nullptr || FContext == nullptr) {
    throw std::bad_alloc();
  }
}

TSearchMatcher::~TSearchMatcher() {
  pcre2_match_data_free(static_cast<pcre2_match_data*>(FMatchData));
  pcre2_match_context_free(static_cast<pcre2_match_context*>(FContext));
  pcre2_jit_stack_free(static_cast<pcre2_jit_stack*>(FJitStack));
}

void TSearchMatcher::CheckDeadline() const {
  if (FDeadline && std::chrono::steady_clock::now() > *FDeadline) {
    throw ESearchLimitError(
        "The search took too long and was stopped; make the regular expression more specific.");
  }
}

std::optional<std::pair<std::size_t, std::size_t>> TSearchMatcher::Find(std::string_view aSubject,
                                                                        std::size_t aStart,
                                                                        bool aNotEmptyAtStart) {
  if (aStart > aSubject.size()) {
    return std::nullopt;
  }
  CheckDeadline();
  auto* matchData = static_cast<pcre2_match_data*>(FMatchData);
  const int rc = pcre2_match(static_cast<pcre2_code*>(FPattern.FCode),
                             reinterpret_cast<PCRE2_SPTR>(aSubject.data()), aSubject.size(), aStart,
                             aNotEmptyAtStart ? PCRE2_NOTEMPTY_ATSTART : 0, matchData,
                             static_cast<pcre2_match_context*>(FContext));
  if (rc == PCRE2_ERROR_NOMATCH) {
    return std::nullopt;
  }
  if (IsLimitError(rc)) {
    ThrowLimit();
  }
  if (rc < 0) {
    return std::nullopt;  // nothing else can happen on a checked subject; treat as no match
  }
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(matchData);
  // \K in a lookahead can put the start after the end; report it as an empty match.
  const std::size_t begin = ovector[0];
  const std::size_t end = std::max<std::size_t>(ovector[0], ovector[1]);
  return std::make_pair(begin, end);
}

std::vector<TNuOffset> TSearchMatcher::MatchLine(std::string_view aLine) {
  std::vector<TNuOffset> offsets;
  std::size_t pos = 0;
  std::size_t charsBefore = 0;  // code points in aLine[0, countedTo)
  std::size_t countedTo = 0;
  bool notEmptyAtStart = false;
  while (pos <= aLine.size()) {
    const auto match = Find(aLine, pos, notEmptyAtStart);
    if (!match) {
      break;
    }
    const auto [begin, end] = *match;
    charsBefore += CountCodePoints(aLine.substr(countedTo, begin - countedTo));
    countedTo = begin;
    TNuOffset offset;
    offset.CharPos = static_cast<std::int64_t>(charsBefore) + 1;
    offset.CharLen = static_cast<std::int64_t>(CountCodePoints(aLine.substr(begin, end - begin)));
    offset.BytePos = static_cast<std::int64_t>(begin) + 1;
    offset.ByteLen = static_cast<std::int64_t>(end - begin);
    offsets.push_back(offset);
    // After an empty match, look again at the same place for a non-empty one, as PCRE2's own
    // global matching does; that also guarantees progress.
    notEmptyAtStart = end == begin;
    pos = end;
    if (notEmptyAtStart && pos >= aLine.size()) {
      break;
    }
  }
  return offsets;
}

std::string TSearchMatcher::ReplacementOfLastMatch(std::string_view aSubject) {
  auto* code = static_cast<pcre2_code*>(FPattern.FCode);
  std::uint32_t options = PCRE2_SUBSTITUTE_MATCHED | PCRE2_SUBSTITUTE_REPLACEMENT_ONLY |
                          PCRE2_SUBSTITUTE_OVERFLOW_LENGTH;
  options |= FPattern.IsPlainText() ? PCRE2_SUBSTITUTE_LITERAL : PCRE2_SUBSTITUTE_EXTENDED;
  const std::string& replacement = FPattern.FReplacement;
  std::string out(replacement.size() + 64, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    PCRE2_SIZE available = out.size();
    const int rc = pcre2_substitute(
        code, reinterpret_cast<PCRE2_SPTR>(aSubject.data()), aSubject.size(), 0, options,
        static_cast<pcre2_match_data*>(FMatchData), static_cast<pcre2_match_context*>(FContext),
        reinterpret_cast<PCRE2_SPTR>(replacement.data()), replacement.size(),
        reinterpret_cast<PCRE2_UCHAR*>(out.data()), &available);
    if (rc == PCRE2_ERROR_NOMEMORY && attempt == 0) {
      out.resize(available);  // the length PCRE2 needs, with the final zero
      continue;
    }
    if (rc >= 0) {
      out.resize(available);
      return out;
    }
    throw ESearchPatternError("Invalid replacement: " + ErrorText(rc) + ".", -1);
  }
  throw ESearchPatternError("Invalid replacement: the result does not fit in memory.", -1);
}

TLineSpan NextLineSpan(std::string_view aText, std::size_t aStart) {
  if (aStart >= aText.size()) {
    return {aText.size(), aText.size() + 1};  // the last line, empty (and no memchr on null)
  }
  const char* base = aText.data();
  const std::size_t rest = aText.size() - aStart;
  const auto* lf = static_cast<const char*>(std::memchr(base + aStart, '\n', rest));
  const std::size_t lfPos = lf ? static_cast<std::size_t>(lf - base) : aText.size();
  const auto* cr = static_cast<const char*>(std::memchr(base + aStart, '\r', lfPos - aStart));
  if (cr != nullptr) {
    const auto crPos = static_cast<std::size_t>(cr - base);
    const bool crlf = crPos + 1 < aText.size() && aText[crPos + 1] == '\n';
    return {crPos, crPos + (crlf ? 2 : 1)};
  }
  return {lfPos, lf ? lfPos + 1 : aText.size() + 1};
}

std::size_t CountCodePoints(std::string_view aUtf8) {
  return static_cast<std::size_t>(Utf8CountChars(aUtf8.data(), aUtf8.data() + aUtf8.size()));
}

}  // namespace tesselo
