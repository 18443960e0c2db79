#include "core/css/css_parser.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "core/common/string_utils.h"
#include "core/css/css_lexing.h"
#include "core/css/css_prepare.h"
#include "core/parsers/utf8_chars.h"

namespace tesselo {

namespace {

// White space of the scan: code points 9 to 13, 32, 133 and 160.
bool IsScanWhiteSpace(std::uint32_t cp) {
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
void BlankRanges(std::string& aText, const std::vector<TCssByteRange>& aRanges) {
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

// How the run loop of the scan treats each byte.
enum class TByteKind : std::uint8_t {
  Plain,      // printable ASCII with no role of its own: always extends the text
  Space,      // ASCII white space of the scan
  Separator,  // ':' and ';': separators in some places, else plain
  Nesting,    // '(', ')', '[', ']': counted, then plain
  Other,      // braces, '@', quotes, backslash, control characters and non-ASCII: one at a time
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
  for (const char c : {'{', '}', '@', '"', '\'', '\\'}) {
    kinds[static_cast<unsigned char>(c)] = TByteKind::Other;
  }
  return kinds;
}

constexpr std::array<TByteKind, 256> kByteKind = MakeByteKinds();

// A long run is cut so that cancellation is still polled often on a huge single line.
constexpr std::size_t kMaxRunBytes = 64 * 1024;

// The at-rules whose blocks hold rules read like those at the top of the sheet.
bool IsGroupingAtRule(std::string_view aName) {
  for (const std::string_view name : {"media", "supports", "layer", "container", "scope"}) {
    if (EqualsIgnoreAsciiCase(aName, name)) {
      return true;
    }
  }
  return false;
}

// A quote or a backslash: what follows is taken whole, whatever it holds.
bool IsLiteralStart(char c) {
  return c == '"' || c == '\'' || c == '\\';
}

}  // namespace

bool TNuCssParser::PrepareParsing() {
  if (Cancelled()) {
    return false;
  }
  bool cancelled = false;
  const std::vector<TCssByteRange> ranges = FindCssBlankedRanges(SourceCSSText, FThread, cancelled);
  if (cancelled || Cancelled()) {
    return false;
  }
  BlankRanges(SourceCSSText, ranges);
  if (Cancelled()) {
    return false;
  }

  FBytePos = 0;
  FIndex = 0;
  FWhiteSpaceRun = 0;
  FParenLevel = FBracketLevel = 0;
  FAfterColon = false;
  FPrelude = TPrelude::None;
  FGroupPrelude.clear();
  FDeclStarted = false;
  FDeclByteStart = 0;
  FDeclStart = 0;
  FLiteralStart = std::string::npos;
  FPending = TCssPieceType::cptFileStart;
  FPendingIdx = 0;
  FBlocks.clear();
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

void TNuCssParser::Advance(std::size_t aBytes) {
  const char* from = SourceCSSText.data() + FBytePos;
  FIndex += static_cast<std::int32_t>(Utf8CountChars(from, from + aBytes));
  FBytePos += aBytes;
  CurrCharIdx = FIndex;
}

bool TNuCssParser::ParseNextPiece() {
  if (FPending != TCssPieceType::cptFileStart) {
    const TCssPieceType pending = FPending;
    FPending = TCssPieceType::cptFileStart;
    return Report(pending, FPendingIdx);
  }
  while (FBytePos < SourceCSSText.size()) {
    if (Cancelled()) {
      return false;
    }
    if (FLiteralStart != std::string::npos) {
      TakeLiteralRest();
      continue;
    }
    // Most characters of a sheet only extend the text being collected; they are taken as one
    // run. A run never reports an event, so polling once per run notices a cancellation with
    // exactly the rules the per-character poll would have left.
    if (TakeRun()) {
      continue;
    }
    if (SourceCSSText[FBytePos] == '(' && Top() != TBlockKind::Skipped &&
        css_lexing::OpensUnquotedUrl(SourceCSSText, FBytePos) && CollectingTarget() != nullptr &&
        !CollectingTarget()->empty()) {
      FLiteralStart = FBytePos;
      continue;
    }
    const char* bytes = nullptr;
    std::size_t len = 0;
    const std::size_t at = FBytePos;
    const std::uint32_t cp = ReadChar(bytes, len);
    // Only ASCII starts a literal: "\u015C" cut to a char would read as a backslash.
    if (cp < 0x80 && IsLiteralStart(static_cast<char>(cp))) {
      // The rest of the string or escape goes with it, whatever it holds.
      FLiteralStart = at;
    }
    const bool event = TakeCharacter(cp, bytes, len);
    FWhiteSpaceRun = IsScanWhiteSpace(cp) ? FWhiteSpaceRun + 1 : 0;
    if (event) {
      return true;
    }
  }
  return false;
}

void TNuCssParser::TakeLiteralRest() {
  const std::string_view text = SourceCSSText;
  const std::size_t start = FLiteralStart;
  FLiteralStart = std::string::npos;
  std::size_t end = text.size();
  if (text[start] == '\\') {
    end = start + 1 < text.size()
              ? start + 1 + Utf8CharLen(text.data() + start + 1, text.data() + text.size())
              : text.size();
  } else if (text[start] == '(') {
    end = css_lexing::SkipUnquotedUrl(text, start);
  } else {
    end = css_lexing::SkipString(text, start);
  }
  if (end <= FBytePos) {
    return;
  }
  const std::string_view rest = text.substr(FBytePos, end - FBytePos);
  if (std::string* target = CollectingTarget()) {
    target->append(rest);
  }
  // Only an escaped space can end a literal in white space.
  FWhiteSpaceRun = rest.size() == 1 && IsScanWhiteSpace(static_cast<unsigned char>(rest[0]))
                       ? FWhiteSpaceRun + 1
                       : 0;
  Advance(rest.size());
}

std::string* TNuCssParser::CollectingTarget() {
  switch (Top()) {
    case TBlockKind::Skipped:
      return nullptr;
    case TBlockKind::Rules:
      if (FPrelude == TPrelude::Selector) {
        return &CurrCssSelector;
      }
      return FPrelude == TPrelude::GroupAtRule ? &FGroupPrelude : nullptr;
    default:
      return FAfterColon ? &CurrAttrValue : &CurrAttrName;
  }
}

bool TNuCssParser::TakeRun() {
  std::string* target = CollectingTarget();
  const bool starting = target == nullptr || target->empty();
  if (target == nullptr && Top() != TBlockKind::Rules) {
    return false;
  }
  const char* const data = SourceCSSText.data();
  const std::size_t start = FBytePos;
  const std::size_t limit = std::min(SourceCSSText.size(), start + kMaxRunBytes);
  std::size_t pos = start;
  std::int32_t whiteSpaceRun = FWhiteSpaceRun;
  if (starting) {
    // White space before a text starts is dropped; the character that starts the text reports
    // an event and goes the single-character way.
    while (pos < limit && kByteKind[static_cast<unsigned char>(data[pos])] == TByteKind::Space) {
      ++pos;
    }
    whiteSpaceRun += static_cast<std::int32_t>(pos - start);
  } else {
    // ';' separates declarations and ends an at-rule's text; ':' ends a property name.
    const bool inBody = InBody();
    const bool semicolonCounts = inBody || FPrelude == TPrelude::GroupAtRule;
    const bool colonCounts = inBody && !FAfterColon;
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
          if (FParenLevel == 0 && FBracketLevel == 0 &&
              (byte == ';' ? semicolonCounts : colonCounts)) {
            break;
          }
          whiteSpaceRun = 0;
          continue;
        case TByteKind::Nesting:
          if (byte == '(' && css_lexing::OpensUnquotedUrl(SourceCSSText, pos)) {
            break;
          }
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

void TNuCssParser::OpenBlock(TBlockKind aKind) {
  FBlocks.push_back({aKind, CurrMedia.size()});
  FParenLevel = FBracketLevel = 0;
}

void TNuCssParser::CloseBlock() {
  if (FBlocks.empty()) {
    return;
  }
  CurrMedia.resize(FBlocks.back().MediaLength);
  FBlocks.pop_back();
  FParenLevel = FBracketLevel = 0;
  FAfterColon = false;
  FDeclStarted = false;
  FPrelude = TPrelude::None;
}

void TNuCssParser::SkipAtRule() {
  // From just after the '@': the whole at-rule goes, but not a '}' that closes a block around.
  css_lexing::TAtRuleEnd how = css_lexing::TAtRuleEnd::Cut;
  const std::size_t end = css_lexing::FindAtRuleEnd(SourceCSSText, FBytePos, how);
  Advance(end - FBytePos);
  FWhiteSpaceRun = 0;
}

bool TNuCssParser::TakeCharacter(std::uint32_t aCp, const char* aBytes, std::size_t aLen) {
  switch (Top()) {
    case TBlockKind::Skipped:
      if (aCp == '{') {
        OpenBlock(TBlockKind::Skipped);
      } else if (aCp == '}') {
        CloseBlock();
      }
      return false;
    case TBlockKind::Rules:
      return TakeInRules(aCp, aBytes, aLen);
    default:
      return TakeInBody(aCp, aBytes, aLen);
  }
}

bool TNuCssParser::TakeInRules(std::uint32_t aCp, const char* aBytes, std::size_t aLen) {
  switch (FPrelude) {
    case TPrelude::None:
      switch (aCp) {
        case ';':
          return false;  // a stray ';' between rules belongs to none
        case '}':
          CloseBlock();  // ends a grouping block; a lone '}' at the top is dropped
          return false;
        case '{':
          OpenBlock(TBlockKind::AnonymousBody);  // a block with no selector has no rule
          return false;
        case '@':
          return TakeAt();
        default:
          if (IsScanWhiteSpace(aCp) || aCp <= 32) {
            return false;
          }
          CurrCssSelector.clear();
          FPrelude = TPrelude::Selector;
          CurrCssSelector.append(aBytes, aLen);
          return Report(TCssPieceType::cptSelectorStart, FIndex);
      }
    case TPrelude::Selector:
      if (aCp == '{') {
        FPrelude = TPrelude::None;
        OpenBlock(TBlockKind::RuleBody);
        TrimWhiteSpace(CurrCssSelector, false);
        return Report(TCssPieceType::cptSelectorEnd, FIndex - FWhiteSpaceRun);
      }
      if (aCp == '}' && !FBlocks.empty()) {
        CloseBlock();  // the block around ends: the selector is left without a rule body
        return false;
      }
      break;
    case TPrelude::GroupAtRule: {
      const bool topLevel = FParenLevel == 0 && FBracketLevel == 0;
      if (aCp == '{' && topLevel) {
        TrimWhiteSpace(FGroupPrelude, true);
        OpenBlock(TBlockKind::Rules);
        if (!CurrMedia.empty() && !FGroupPrelude.empty()) {
          CurrMedia += ' ';
        }
        CurrMedia += FGroupPrelude;
        FPrelude = TPrelude::None;
        return Report(TCssPieceType::cptMediaNameEnd, FIndex - FWhiteSpaceRun);
      }
      if ((aCp == ';' || aCp == '}') && topLevel) {
        FPrelude = TPrelude::None;  // a statement ("@layer a, b;") or a block cut short
        if (aCp == '}') {
          CloseBlock();
        }
        return false;
      }
      break;
    }
  }
  CountNesting(aCp);
  std::string* target = CollectingTarget();
  if (IsScanWhiteSpace(aCp)) {
    if (!target->empty()) {
      target->append(aBytes, aLen);
    }
  } else if (aCp > 32) {
    target->append(aBytes, aLen);
  }
  return false;
}

bool TNuCssParser::TakeAt() {
  // FBytePos is just after the '@'.
  std::size_t nameEnd = FBytePos;
  while (nameEnd < SourceCSSText.size() && css_lexing::IsNameByte(SourceCSSText[nameEnd])) {
    ++nameEnd;
  }
  const std::string_view name =
      std::string_view(SourceCSSText).substr(FBytePos, nameEnd - FBytePos);
  if (!IsGroupingAtRule(name)) {
    SkipAtRule();  // its block holds nothing the rule model keeps
    return false;
  }
  const std::int32_t at = FIndex;
  // A @media block keeps its query only, as it always has; the others keep their whole text.
  FGroupPrelude.clear();
  if (!EqualsIgnoreAsciiCase(name, "media")) {
    FGroupPrelude.append(SourceCSSText, FBytePos - 1, nameEnd - FBytePos + 1);
  }
  Advance(nameEnd - FBytePos);
  FWhiteSpaceRun = 0;
  FPrelude = TPrelude::GroupAtRule;
  return Report(TCssPieceType::cptMediaNameStart, at);
}

bool TNuCssParser::TakeInBody(std::uint32_t aCp, const char* aBytes, std::size_t aLen) {
  const bool topLevel = FParenLevel == 0 && FBracketLevel == 0;
  switch (aCp) {
    case '(':
    case ')':
    case '[':
    case ']':
      CountNesting(aCp);
      break;
    case ':':
      if (topLevel && !FAfterColon) {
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
      if (topLevel) {
        const bool valueEnds = FAfterColon && !CurrAttrValue.empty();
        FAfterColon = false;
        FDeclStarted = false;
        CurrAttrName.clear();
        if (valueEnds) {
          TrimWhiteSpace(CurrAttrValue, false);
          return Report(TCssPieceType::cptAttrValueEnd, FIndex - FWhiteSpaceRun);
        }
        return false;
      }
      break;
    case '}': {
      bool event = false;
      CurrRuleEndPos = FIndex;
      if (FAfterColon && !CurrAttrValue.empty()) {
        TrimWhiteSpace(CurrAttrValue, false);
        CurrRuleEndPos = FIndex - FWhiteSpaceRun;
        event = Report(TCssPieceType::cptAttrValueEnd, CurrRuleEndPos);
      }
      CurrAttrName.clear();
      const bool ruleEnds = Top() == TBlockKind::RuleBody;
      CloseBlock();
      if (ruleEnds) {
        if (!event) {
          return Report(TCssPieceType::cptRuleEnd, CurrRuleEndPos);
        }
        FPending = TCssPieceType::cptRuleEnd;
        FPendingIdx = CurrRuleEndPos;
      }
      return event;
    }
    case '{':
      if (topLevel) {
        return TakeNestedRule();
      }
      break;
    case '@':
      if (!FDeclStarted) {
        return TakeAtInRule();
      }
      break;
    default:
      break;
  }
  std::string* target = FAfterColon ? &CurrAttrValue : &CurrAttrName;
  if (IsScanWhiteSpace(aCp)) {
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
  if (!FDeclStarted) {
    FDeclStarted = true;
    FDeclByteStart = FBytePos - aLen;
    FDeclStart = FIndex;
  }
  if (!starts) {
    return false;
  }
  return Report(FAfterColon ? TCssPieceType::cptAttrValueStart : TCssPieceType::cptAttrNameStart,
                FIndex);
}

bool TNuCssParser::TakeAtInRule() {
  // FBytePos is just after the '@'. A grouping at-rule with a block holds declarations of this
  // rule under its condition (".a { @media print { color: red } }"): it becomes a nested rule
  // named "&" whose range is the at-rule's text. Any other at-rule is none of the declarations.
  const std::string_view text = SourceCSSText;
  std::size_t nameEnd = FBytePos;
  while (nameEnd < text.size() && css_lexing::IsNameByte(text[nameEnd])) {
    ++nameEnd;
  }
  const std::string_view name = text.substr(FBytePos, nameEnd - FBytePos);
  std::size_t open = nameEnd;
  int parens = 0;
  while (open < text.size()) {
    const char c = text[open];
    if (c == '"' || c == '\'') {
      open = css_lexing::SkipString(text, open);
      continue;
    }
    if (c == '\\') {
      open += 2;
      continue;
    }
    if (c == '(') {
      ++parens;
    } else if (c == ')') {
      parens = std::max(parens - 1, 0);
    } else if (parens == 0 && (c == '{' || c == ';' || c == '}')) {
      break;
    }
    ++open;
  }
  if (!IsGroupingAtRule(name) || Top() != TBlockKind::RuleBody || open >= text.size() ||
      text[open] != '{') {
    SkipAtRule();
    return false;
  }
  const std::int32_t at = FIndex;
  const std::size_t preludeStart = EqualsIgnoreAsciiCase(name, "media") ? nameEnd : FBytePos - 1;
  std::string prelude(text.substr(preludeStart, open - preludeStart));
  TrimWhiteSpace(prelude, true);
  std::size_t textEnd = open;
  // Bytes, not characters: only ASCII white space is trimmed, since the bytes 0x85 and 0xA0 (the
  // code points of NEL and NBSP) are also the last bytes of many a multi-byte character.
  while (textEnd > FBytePos && static_cast<unsigned char>(text[textEnd - 1]) < 0x80 &&
         IsScanWhiteSpace(static_cast<unsigned char>(text[textEnd - 1]))) {
    --textEnd;
  }
  Advance(textEnd - FBytePos);
  const std::int32_t textEndIdx = FIndex + 1;
  Advance(open + 1 - FBytePos);
  FWhiteSpaceRun = 0;
  OpenBlock(TBlockKind::RuleBody);
  if (!CurrMedia.empty() && !prelude.empty()) {
    CurrMedia += ' ';
  }
  CurrMedia += prelude;
  CurrCssSelector.assign(1, '&');
  FPending = TCssPieceType::cptSelectorEnd;
  FPendingIdx = textEndIdx;
  return Report(TCssPieceType::cptRuleStart, at);
}

bool TNuCssParser::TakeNestedRule() {
  // What was read as a declaration is the selector of a rule nested in this one
  // (".card { &:hover { ... } }"); a block with no selector, or inside a block that belongs to
  // no rule, is skipped.
  const bool hasSelector = FDeclStarted && Top() == TBlockKind::RuleBody;
  const std::size_t selectorByteEnd = FBytePos - 1;
  FAfterColon = false;
  FDeclStarted = false;
  CurrAttrName.clear();
  CurrAttrValue.clear();
  if (!hasSelector) {
    OpenBlock(TBlockKind::Skipped);
    return false;
  }
  CurrCssSelector.assign(SourceCSSText, FDeclByteStart, selectorByteEnd - FDeclByteStart);
  TrimWhiteSpace(CurrCssSelector, false);
  OpenBlock(TBlockKind::RuleBody);
  FPending = TCssPieceType::cptSelectorEnd;
  FPendingIdx = FIndex - FWhiteSpaceRun;
  return Report(TCssPieceType::cptRuleStart, FDeclStart);
}

}  // namespace tesselo
