#include "core/css/css_parser.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "core/parsers/pcre2_regex.h"
#include "core/parsers/utf8_chars.h"

namespace tesselo {

namespace {

using TByteRange = std::pair<std::size_t, std::size_t>;

// White space of the scan: code points 9 to 13, 32, 133 and 160.
bool IsCssWhiteSpace(std::uint32_t cp) {
  return cp == 32 || (cp >= 9 && cp <= 13) || cp == 133 || cp == 160;
}

// Removes scan white space from the end (and optionally the start) of collected text.
void TrimWhiteSpace(std::string& s, bool aLeftToo) {
  auto wsBefore = [&](std::size_t end) -> std::size_t {  // bytes of white space ending at end
    if (end == 0) {
      return 0;
    }
    const auto last = static_cast<unsigned char>(s[end - 1]);
    if (last == 32 || (last >= 9 && last <= 13)) {
      return 1;
    }
    if (end >= 2 && static_cast<unsigned char>(s[end - 2]) == 0xC2 &&
        (last == 0x85 || last == 0xA0)) {
      return 2;
    }
    return 0;
  };
  std::size_t end = s.size();
  while (std::size_t n = wsBefore(end)) {
    end -= n;
  }
  s.resize(end);
  if (aLeftToo) {
    std::size_t start = 0;
    while (start < s.size()) {
      const auto c = static_cast<unsigned char>(s[start]);
      if (c == 32 || (c >= 9 && c <= 13)) {
        ++start;
      } else if (c == 0xC2 && start + 1 < s.size() &&
                 (static_cast<unsigned char>(s[start + 1]) == 0x85 ||
                  static_cast<unsigned char>(s[start + 1]) == 0xA0)) {
        start += 2;
      } else {
        break;
      }
    }
    s.erase(0, start);
  }
}

// Overwrites each byte range (sorted, not overlapping) with one space per character, so that
// character positions after it stay where they were. Pure ASCII ranges are overwritten in place.
void BlankRanges(std::string& aText, const std::vector<TByteRange>& aRanges) {
  bool allAscii = true;
  for (const auto& [from, to] : aRanges) {
    for (std::size_t i = from; i < to && allAscii; ++i) {
      allAscii = static_cast<unsigned char>(aText[i]) < 0x80;
    }
  }
  if (allAscii) {
    for (const auto& [from, to] : aRanges) {
      std::memset(aText.data() + from, ' ', to - from);
    }
    return;
  }
  std::string out;
  out.reserve(aText.size());
  std::size_t copied = 0;
  for (const auto& [from, to] : aRanges) {
    out.append(aText, copied, from - copied);
    out.append(static_cast<std::size_t>(Utf8CountChars(aText.data() + from, aText.data() + to)),
               ' ');
    copied = to;
  }
  out.append(aText, copied, std::string::npos);
  aText = std::move(out);
}

// Comments do not nest; a "*/" outside a comment is blanked too. An unclosed comment runs to
// the end of the text.
std::vector<TByteRange> FindComments(std::string_view aText) {
  std::vector<TByteRange> ranges;
  std::size_t pos = 0;
  while (pos + 1 < aText.size()) {
    const std::size_t open = aText.find("/*", pos);
    const std::size_t strayClose = aText.find("*/", pos);
    if (strayClose < open) {
      ranges.emplace_back(strayClose, strayClose + 2);
      pos = strayClose + 2;
      continue;
    }
    if (open == std::string_view::npos) {
      break;
    }
    const std::size_t close = aText.find("*/", open + 2);
    const std::size_t end = close == std::string_view::npos ? aText.size() : close + 2;
    ranges.emplace_back(open, end);
    pos = end;
  }
  return ranges;
}

// "@(import|namespace|charset)\s.*;": the keyword is found with PCRE2; the match then runs to
// the last semicolon of its line, found once per line so that a long line with many such
// keywords and no semicolon stays linear.
std::vector<TByteRange> FindImportLike(std::string_view aText) {
  static const TPcre2Regex kKeyword("@(import|namespace|charset)\\s", true, false);
  std::vector<TByteRange> ranges;
  std::size_t pos = 0;
  std::size_t lineEnd = 0;
  std::size_t lastSemicolon = std::string_view::npos;
  bool lineKnown = false;
  while (auto match = kKeyword.Find(aText, pos)) {
    const auto [from, keywordEnd] = *match;
    // \s may itself be the line feed; ".*" then starts on the next line.
    const std::size_t dotStart = keywordEnd;
    if (!lineKnown || dotStart > lineEnd) {
      lineEnd = std::min(aText.find('\n', dotStart), aText.size());
      const std::size_t semi = aText.substr(dotStart, lineEnd - dotStart).rfind(';');
      lastSemicolon = semi == std::string_view::npos ? semi : dotStart + semi;
      lineKnown = true;
    }
    if (lastSemicolon == std::string_view::npos || lastSemicolon < dotStart) {
      pos = from + 1;
      continue;
    }
    ranges.emplace_back(from, lastSemicolon + 1);
    pos = lastSemicolon + 1;
  }
  return ranges;
}

std::vector<TByteRange> FindAll(const TPcre2Regex& aRegex, std::string_view aText) {
  std::vector<TByteRange> ranges;
  std::size_t pos = 0;
  while (auto match = aRegex.Find(aText, pos)) {
    if (match->second > match->first) {
      ranges.push_back(*match);
    }
    pos = std::max(match->second, match->first + 1);
  }
  return ranges;
}

// How the run loop of the scan treats each byte.
enum class TByteKind : std::uint8_t {
  Plain,      // printable ASCII with no role of its own: always extends the text
  Space,      // ASCII white space of the scan
  Separator,  // ':' and ';': separators at the top of a rule body, else plain
  Nesting,    // '(', ')', '[', ']': counted, then plain
  Other,      // braces, '@', control characters and non-ASCII: one character at a time
};

constexpr std::array<TByteKind, 256> MakeByteKinds() {
  std::array<TByteKind, 256> kinds{};
  for (int b = 0; b < 256; ++b) {
    kinds[b] = b > 32 && b < 128 ? TByteKind::Plain : TByteKind::Other;
  }
  for (const int b : {9, 10, 11, 12, 13, 32}) {
    kinds[b] = TByteKind::Space;
  }
  for (const char c : {':', ';'}) {
    kinds[static_cast<unsigned char>(c)] = TByteKind::Separator;
  }
  for (const char c : {'(', ')', '[', ']'}) {
    kinds[static_cast<unsigned char>(c)] = TByteKind::Nesting;
  }
  for (const char c : {'{', '}', '@'}) {
    kinds[static_cast<unsigned char>(c)] = TByteKind::Other;
  }
  return kinds;
}

constexpr std::array<TByteKind, 256> kByteKind = MakeByteKinds();

// A long run is cut so that cancellation is still polled often on a huge single line.
constexpr std::size_t kMaxRunBytes = 64 * 1024;

bool StartsWithMediaKeyword(std::string_view aRest) {
  // aRest starts at the '@'; "@media" in any case, then a white-space character.
  static constexpr std::string_view kMedia = "@media";
  if (aRest.size() <= kMedia.size()) {
    return false;
  }
  for (std::size_t i = 1; i < kMedia.size(); ++i) {
    if ((aRest[i] | 0x20) != kMedia[i]) {
      return false;
    }
  }
  const char* next = aRest.data() + kMedia.size();
  const std::size_t len = Utf8CharLen(next, aRest.data() + aRest.size());
  return IsCssWhiteSpace(Utf8Decode(next, len));
}

}  // namespace

bool TNuCssParser::PrepareParsing() {
  // @page: "@page\s*([:\sa-z])*\s*\{[^{}]*\}" matches the same texts as this form, which cannot
  // backtrack without end on a long run of spaces.
  static const TPcre2Regex kPage("@page[:\\sa-z]*+\\{[^{}]*+\\}", true, false);
  static const TPcre2Regex kFontFace("@font-face(\\s*)(\\{)([^{}]*)(\\})", true, true);

  if (Cancelled()) {
    return false;
  }
  BlankRanges(SourceCSSText, FindComments(SourceCSSText));
  if (Cancelled()) {
    return false;
  }
  if (SourceCSSText.find('@') != std::string::npos) {
    BlankRanges(SourceCSSText, FindImportLike(SourceCSSText));
    if (Cancelled()) {
      return false;
    }
    BlankRanges(SourceCSSText, FindAll(kPage, SourceCSSText));
    if (Cancelled()) {
      return false;
    }
    BlankRanges(SourceCSSText, FindAll(kFontFace, SourceCSSText));
    if (Cancelled()) {
      return false;
    }
  }
  static constexpr std::string_view kImportant = "!important";
  for (std::size_t pos = SourceCSSText.find(kImportant); pos != std::string::npos;
       pos = SourceCSSText.find(kImportant, pos + kImportant.size())) {
    std::memset(SourceCSSText.data() + pos, ' ', kImportant.size());
  }
  if (Cancelled()) {
    return false;
  }

  FBytePos = 0;
  FIndex = 0;
  FWhiteSpaceRun = 0;
  FBraceLevel = FParenLevel = FBracketLevel = 0;
  FAfterColon = false;
  FLastStructural = TStructural::None;
  CurrCharIdx = 0;
  CurrMedia.clear();
  CurrCssSelector.clear();
  CurrAttrName.clear();
  CurrAttrValue.clear();
  CurrPieceType = TCssPieceType::cptFileStart;
  CurrRuleEndPos = 0;
  return true;
}

int TNuCssParser::PosOfFirstNoneNumber(std::string_view aStr) {
  const char* p = aStr.data();
  const char* end = p + aStr.size();
  for (int idx = 1; p < end; ++idx) {
    const char c = *p;
    if (!((c >= '0' && c <= '9') || c == '-' || c == '.')) {
      return idx;
    }
    p += Utf8CharLen(p, end);
  }
  return -1;
}

bool TNuCssParser::Report(TCssPieceType aType, std::int32_t aCharIdx) {
  CurrPieceType = aType;
  CurrCharIdx = aCharIdx;
  return true;
}

std::uint32_t TNuCssParser::ReadChar(const char*& aBytes, std::size_t& aLen) {
  const char* end = SourceCSSText.data() + SourceCSSText.size();
  aBytes = SourceCSSText.data() + FBytePos;
  const auto first = static_cast<unsigned char>(*aBytes);
  aLen = first < 0x80 ? 1 : Utf8CharLen(aBytes, end);
  FBytePos += aLen;
  ++FIndex;
  CurrCharIdx = FIndex;
  return first < 0x80 ? first : Utf8Decode(aBytes, aLen);
}

bool TNuCssParser::ParseNextPiece() {
  while (FBytePos < SourceCSSText.size()) {
    if (Cancelled()) {
      return false;
    }
    // Most characters of a sheet only extend the text being collected; they are taken as one
    // run. A run never reports an event, so polling once per run notices a cancellation with
    // exactly the rules the per-character poll would have left.
    if (TakeRun()) {
      continue;
    }
    const char* bytes = nullptr;
    std::size_t len = 0;
    const std::uint32_t cp = ReadChar(bytes, len);
    const bool event = TakeCharacter(cp, bytes, len);
    FWhiteSpaceRun = IsCssWhiteSpace(cp) ? FWhiteSpaceRun + 1 : 0;
    if (event) {
      return true;
    }
  }
  return false;
}

std::string* TNuCssParser::CollectingTarget() {
  if (InRuleBody()) {
    return FAfterColon ? &CurrAttrValue : &CurrAttrName;
  }
  if (InSelectorContext()) {
    return &CurrCssSelector;
  }
  if (InMediaNameContext()) {
    return &CurrMedia;
  }
  return nullptr;
}

bool TNuCssParser::TakeRun() {
  std::string* target = CollectingTarget();
  if (target == nullptr) {
    return false;
  }
  const char* const data = SourceCSSText.data();
  const std::size_t start = FBytePos;
  const std::size_t limit = std::min(SourceCSSText.size(), start + kMaxRunBytes);
  std::size_t pos = start;
  std::int32_t whiteSpaceRun = FWhiteSpaceRun;
  if (target->empty()) {
    // White space before a text starts is dropped; the character that starts the text reports
    // an event and goes the single-character way.
    while (pos < limit && kByteKind[static_cast<unsigned char>(data[pos])] == TByteKind::Space) {
      ++pos;
    }
    whiteSpaceRun += static_cast<std::int32_t>(pos - start);
  } else {
    // ':' and ';' separate declarations only at the top of a rule body.
    const bool separatorsCount = InRuleBody();
    for (; pos < limit; ++pos) {
      const auto byte = static_cast<unsigned char>(data[pos]);
      switch (kByteKind[byte]) {
        case TByteKind::Plain:
          whiteSpaceRun = 0;
          continue;
        case TByteKind::Space:
          ++whiteSpaceRun;
          continue;
        case TByteKind::Separator:
          if (separatorsCount && FParenLevel == 0 && FBracketLevel == 0) {
            break;
          }
          whiteSpaceRun = 0;
          continue;
        case TByteKind::Nesting:
          CountNesting(byte);
          whiteSpaceRun = 0;
          continue;
        case TByteKind::Other:
          break;
      }
      break;
    }
    target->append(data + start, pos - start);
  }
  if (pos == start) {
    return false;
  }
  FBytePos = pos;
  FIndex += static_cast<std::int32_t>(pos - start);
  CurrCharIdx = FIndex;
  FWhiteSpaceRun = whiteSpaceRun;
  return true;
}

void TNuCssParser::CountNesting(std::uint32_t aCp) {
  // The counters never wrap: a stray ')' must not leave a huge level that would turn every
  // later ':' and ';' of the sheet into ordinary characters.
  switch (aCp) {
    case '(':
      FParenLevel = static_cast<std::uint16_t>(std::min(FParenLevel + 1, 0xFFFF));
      break;
    case ')':
      FParenLevel = static_cast<std::uint16_t>(std::max(FParenLevel - 1, 0));
      break;
    case '[':
      FBracketLevel = static_cast<std::uint16_t>(std::min(FBracketLevel + 1, 0xFFFF));
      break;
    case ']':
      FBracketLevel = static_cast<std::uint16_t>(std::max(FBracketLevel - 1, 0));
      break;
    default:
      break;
  }
}

bool TNuCssParser::TakeCharacter(std::uint32_t aCp, const char* aBytes, std::size_t aLen) {
  const bool bodyLevel = FParenLevel == 0 && FBracketLevel == 0;
  switch (aCp) {
    case '(':
    case ')':
    case '[':
    case ']':
      CountNesting(aCp);
      break;
    case ':':
      if (InRuleBody() && bodyLevel) {
        FLastStructural = TStructural::Colon;
        CurrAttrValue.clear();
        FAfterColon = true;
        if (!CurrAttrName.empty()) {
          TrimWhiteSpace(CurrAttrName, false);
          return Report(TCssPieceType::cptAttrNameEnd, FIndex - FWhiteSpaceRun);
        }
        return false;
      }
      break;
    case ';':
      if (InRuleBody() && bodyLevel) {
        if (FLastStructural != TStructural::Semicolon) {
          FLastStructural = TStructural::Semicolon;
          FAfterColon = false;
          CurrAttrName.clear();
          if (!CurrAttrValue.empty()) {
            TrimWhiteSpace(CurrAttrValue, false);
            return Report(TCssPieceType::cptAttrValueEnd, FIndex - FWhiteSpaceRun);
          }
        }
        return false;
      }
      break;
    case '@':
      if (FBraceLevel == 0) {
        return TakeAt();
      }
      break;
    case '{':
      if (FBraceLevel == 0 && FLastStructural == TStructural::Media && !CurrMedia.empty()) {
        ++FBraceLevel;
        FLastStructural = TStructural::OpenBrace;
        TrimWhiteSpace(CurrMedia, true);
        return Report(TCssPieceType::cptMediaNameEnd, FIndex - FWhiteSpaceRun);
      }
      if (AtMediaTop() || FBraceLevel == 0) {
        ++FBraceLevel;
        FLastStructural = TStructural::OpenBrace;
        FAfterColon = false;
        CurrAttrName.clear();
        CurrAttrValue.clear();
        if (!CurrCssSelector.empty()) {
          TrimWhiteSpace(CurrCssSelector, false);
          return Report(TCssPieceType::cptSelectorEnd, FIndex - FWhiteSpaceRun);
        }
      }
      break;
    case '}':
      if (AtMediaTop()) {
        CurrMedia.clear();
        --FBraceLevel;
        FLastStructural = TStructural::CloseBrace;
        return false;
      }
      if (InRuleBody()) {
        bool event = false;
        if (FLastStructural == TStructural::Colon && !CurrAttrValue.empty()) {
          TrimWhiteSpace(CurrAttrValue, false);
          event = Report(TCssPieceType::cptAttrValueEnd, FIndex - FWhiteSpaceRun);
        }
        --FBraceLevel;
        FLastStructural = TStructural::CloseBrace;
        FAfterColon = false;
        CurrCssSelector.clear();
        CurrRuleEndPos = CurrCharIdx;
        return event;
      }
      break;
    default:
      break;
  }
  return TakeOrdinary(aCp, aBytes, aLen);
}

bool TNuCssParser::TakeAt() {
  const std::string_view rest = std::string_view(SourceCSSText).substr(FBytePos - 1);
  if (StartsWithMediaKeyword(rest)) {
    FLastStructural = TStructural::Media;
    CurrMedia.clear();
    CurrCssSelector.clear();
    const std::int32_t at = FIndex;
    FBytePos += 5;  // past "media"; the white space after it is scanned as usual
    FIndex += 5;
    return Report(TCssPieceType::cptMediaNameStart, at);
  }
  // Any other at-rule is skipped through the brace that closes its first block (or through a
  // '}' met before any '{'); the character after it is taken as an ordinary one.
  int depth = 0;
  while (FBytePos < SourceCSSText.size()) {
    const char* bytes = nullptr;
    std::size_t len = 0;
    const std::uint32_t cp = ReadChar(bytes, len);
    if (cp == '{') {
      ++depth;
    } else if (cp == '}') {
      if (depth <= 1) {
        break;
      }
      --depth;
    }
  }
  FWhiteSpaceRun = 0;
  if (FBytePos >= SourceCSSText.size()) {
    return false;
  }
  const char* bytes = nullptr;
  std::size_t len = 0;
  const std::uint32_t cp = ReadChar(bytes, len);
  return TakeOrdinary(cp, bytes, len);
}

bool TNuCssParser::TakeOrdinary(std::uint32_t aCp, const char* aBytes, std::size_t aLen) {
  std::string* target = nullptr;
  TCssPieceType startEvent = TCssPieceType::cptFileStart;
  if (InRuleBody()) {
    target = FAfterColon ? &CurrAttrValue : &CurrAttrName;
    startEvent = FAfterColon ? TCssPieceType::cptAttrValueStart : TCssPieceType::cptAttrNameStart;
  } else if (InSelectorContext()) {
    target = &CurrCssSelector;
    startEvent = TCssPieceType::cptSelectorStart;
  } else if (InMediaNameContext()) {
    target = &CurrMedia;
    startEvent = TCssPieceType::cptMediaNameStart;
  } else {
    return false;
  }
  if (IsCssWhiteSpace(aCp)) {
    if (!target->empty()) {
      target->append(aBytes, aLen);
    }
    return false;
  }
  if (aCp <= 32) {
    return false;  // other control characters are dropped
  }
  const bool starts = target->empty();
  target->append(aBytes, aLen);
  return starts && Report(startEvent, FIndex);
}

}  // namespace tesselo
