/*
 * Tokenizes a whole style sheet for code completion and classifies the caret position. TCssScanner
 * walks the UTF-8 text with a byte offset and a character count kept in step, so each token gets
 * 1-based, inclusive character positions. Tokenize stores the gapless token sequence in
 * THclCSSTokenList. GetTokenByPos binary-searches that sequence for the token under a position.
 * ParseCodeCompleteContext then scans backward from that token through the punctuation tokens to
 * decide whether the caret is in a comment, a function argument, a property value or a property
 * name.
 */
#include "core/completion/css_tokenizer.h"

#include <algorithm>

#include "core/common/string_utils.h"
#include "core/common/white_space.h"
#include "core/completion/code_comp_context.h"
#include "core/parsers/utf8_chars.h"

namespace tesselo {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsNonAscii(char c) {
  return static_cast<unsigned char>(c) >= 0x80;
}
// Any byte of a multi-byte UTF-8 sequence counts, so non-ASCII names are read whole as
// identifiers.
bool IsNameStartChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || IsNonAscii(c);
}
bool IsNameChar(char c) {
  return IsNameStartChar(c) || IsDigit(c) || c == '-';
}

// Reads one token at a time from a UTF-8 style sheet, counting characters as it goes.
class TCssScanner {
 public:
  explicit TCssScanner(std::string_view aText) : FText(aText) {}

  bool AtEnd() const { return FPos >= FText.size(); }

  THclCSSToken Next() {
    THclCSSToken token;
    const std::size_t start = FPos;
    // StartPos is the count before the token plus one, and EndPos is the count after it. Example:
    // in "a{b}" the '{' is the second character, so its StartPos and EndPos are both 2.
    token.StartPos = FCharIdx + 1;
    token.TokenType = ScanToken();
    token.Name.assign(FText.substr(start, FPos - start));
    token.EndPos = FCharIdx;
    return token;
  }

 private:
  // Reading past the end yields '\0', which matches none of the tests, so lookahead needs no
  // bounds check of its own.
  char At(std::size_t aOffset) const {
    return FPos + aOffset < FText.size() ? FText[FPos + aOffset] : '\0';
  }
  bool LooksAt(std::string_view aText) const { return FText.substr(FPos, aText.size()) == aText; }

  // Moves past one character (a whole UTF-8 sequence).
  void Advance() {
    // One character may take several bytes, so FPos and FCharIdx move by different amounts here;
    // AdvanceAscii is used only where the bytes are known to be ASCII.
    FPos += Utf8CharLen(FText.data() + FPos, FText.data() + FText.size());
    ++FCharIdx;
  }
  void AdvanceAscii(std::size_t aCount) {
    FPos += aCount;
    FCharIdx += static_cast<std::int32_t>(aCount);
  }

  // A backslash starts an escape only when another character follows it and that character is not
  // a line break; a trailing backslash is a plain delimiter.
  bool StartsEscape(std::size_t aOffset) const {
    return At(aOffset) == '\\' && FPos + aOffset + 1 < FText.size() && At(aOffset + 1) != '\n' &&
           At(aOffset + 1) != '\r' && At(aOffset + 1) != '\f';
  }
  bool StartsName(std::size_t aOffset) const {
    return IsNameStartChar(At(aOffset)) || StartsEscape(aOffset);
  }
  // "-x", "--" and "x" start identifiers; "-1" does not.
  bool StartsIdent(std::size_t aOffset) const {
    if (At(aOffset) == '-') {
      return StartsName(aOffset + 1) || At(aOffset + 1) == '-';
    }
    return StartsName(aOffset);
  }
  // Example: "+.5", "-3" and "7" start numbers; "." alone and "-x" do not.
  bool StartsNumber() const {
    std::size_t i = 0;
    if (At(0) == '+' || At(0) == '-') {
      i = 1;
    }
    return IsDigit(At(i)) || (At(i) == '.' && IsDigit(At(i + 1)));
  }

  void ReadName() {
    while (!AtEnd()) {
      if (StartsEscape(0)) {
        // The backslash is one ASCII byte, but the escaped character after it may be multi-byte,
        // so it is advanced as a whole.
        AdvanceAscii(1);
        Advance();
      } else if (IsNameChar(At(0))) {
        Advance();
      } else {
        break;
      }
    }
  }
  void ReadDigits() {
    while (IsDigit(At(0))) {
      AdvanceAscii(1);
    }
  }

  // After the opening quote: up to and including the closing one. A line break that is not
  // escaped ends an unclosed string before it, as browsers do, so one stray quote cannot swallow
  // the rest of the sheet.
  void ReadStringBody(char aQuote) {
    while (!AtEnd()) {
      const char c = At(0);
      if (c == aQuote) {
        AdvanceAscii(1);
        return;
      }
      if (c == '\n' || c == '\r' || c == '\f') {
        return;
      }
      // An escaped quote or line break is consumed together with its backslash, so it neither
      // closes nor cuts the string.
      if (c == '\\' && FPos + 1 < FText.size()) {
        AdvanceAscii(1);
      }
      Advance();
    }
  }

  // After "url(": up to and including ')'. Quoted parts may hold any of the stop characters;
  // an unclosed url() stops before ';', '{' or '}' so the rule around it still tokenizes.
  void ReadUrlBody() {
    while (!AtEnd()) {
      const char c = At(0);
      if (c == ')') {
        AdvanceAscii(1);
        return;
      }
      if (c == ';' || c == '{' || c == '}') {
        return;
      }
      if (c == '"' || c == '\'') {
        AdvanceAscii(1);
        ReadStringBody(c);
      } else if (c == '\\' && FPos + 1 < FText.size()) {
        AdvanceAscii(1);
        Advance();
      } else {
        Advance();
      }
    }
  }

  TCSSTokenType ScanNumeric() {
    if (At(0) == '+' || At(0) == '-') {
      AdvanceAscii(1);
    }
    ReadDigits();
    if (At(0) == '.' && IsDigit(At(1))) {
      AdvanceAscii(1);
      ReadDigits();
    }
    // An exponent needs a digit, or a sign and then a digit, after the e, so "1em" stays a
    // dimension. AdvanceAscii(2) takes the e with its sign or first digit and ReadDigits takes the
    // rest, as in "1e+5" or "1e5".
    if ((At(0) == 'e' || At(0) == 'E') &&
        (IsDigit(At(1)) || ((At(1) == '+' || At(1) == '-') && IsDigit(At(2))))) {
      AdvanceAscii(2);
      ReadDigits();
    }
    if (At(0) == '%') {
      AdvanceAscii(1);
      return TCSSTokenType::ctPercentage;
    }
    // A unit right after the number makes a dimension: "10px" and "1.5em" are each one ctDimension
    // token, "10%" is a ctPercentage and "10" a ctNumber.
    if (StartsIdent(0)) {
      ReadName();
      return TCSSTokenType::ctDimension;
    }
    return TCSSTokenType::ctNumber;
  }

  TCSSTokenType ScanToken() {
    const char c = At(0);
    // A whole run of white space becomes one ctSpace token.
    if (IsCssWhiteSpace(c)) {
      while (!AtEnd() && IsCssWhiteSpace(At(0))) {
        AdvanceAscii(1);
      }
      return TCSSTokenType::ctSpace;
    }
    // An unclosed comment runs to the end of the text. Its characters are counted with
    // Utf8CountChars because a comment may hold any UTF-8 text.
    if (c == '/' && At(1) == '*') {
      const std::size_t close = FText.find("*/", FPos + 2);
      const std::size_t end = close == std::string_view::npos ? FText.size() : close + 2;
      FCharIdx +=
          static_cast<std::int32_t>(Utf8CountChars(FText.data() + FPos, FText.data() + end));
      FPos = end;
      return TCSSTokenType::ctComment;
    }
    if (c == '"' || c == '\'') {
      AdvanceAscii(1);
      ReadStringBody(c);
      return TCSSTokenType::ctString;
    }
    // These markers are tested before numbers and identifiers, because "-->" would otherwise start
    // the identifier "--".
    if (LooksAt("<!--")) {
      AdvanceAscii(4);
      return TCSSTokenType::ctCDO;
    }
    if (LooksAt("-->")) {
      AdvanceAscii(3);
      return TCSSTokenType::ctCDC;
    }
    if (StartsNumber()) {
      return ScanNumeric();
    }
    if (StartsIdent(0)) {
      const std::size_t nameStart = FPos;
      ReadName();
      if (At(0) != '(') {
        return TCSSTokenType::ctIdent;
      }
      // Only url, in any letter case, takes its parenthesised body into the same token:
      // "URL(a.png)" is one ctURI.
      if (EqualsIgnoreAsciiCase(FText.substr(nameStart, FPos - nameStart), "url")) {
        AdvanceAscii(1);
        ReadUrlBody();
        return TCSSTokenType::ctURI;
      }
      // The function token is the name alone; its '(' comes next as ctOpenPar.
      return TCSSTokenType::ctFunction;
    }
    // A hash may start with a digit, so "#fff" and "#123" are both ctHash.
    if (c == '#' && (IsNameChar(At(1)) || StartsEscape(1))) {
      AdvanceAscii(1);
      ReadName();
      return TCSSTokenType::ctHash;
    }
    // Needs an identifier start after '@', as in "@media"; otherwise '@' falls through to a
    // delimiter.
    if (c == '@' && StartsIdent(1)) {
      AdvanceAscii(1);
      ReadName();
      return TCSSTokenType::ctAtKeyword;
    }
    TCSSTokenType single = TCSSTokenType::ctDelimiter;
    switch (c) {
      case '{':
        single = TCSSTokenType::ctBlockStart;
        break;
      case '}':
        single = TCSSTokenType::ctBlockEnd;
        break;
      case ':':
        single = TCSSTokenType::ctColon;
        break;
      case ';':
        single = TCSSTokenType::ctSemicolon;
        break;
      case ',':
        single = TCSSTokenType::ctComma;
        break;
      case '(':
        single = TCSSTokenType::ctOpenPar;
        break;
      case ')':
        single = TCSSTokenType::ctClosePar;
        break;
      case '[':
        single = TCSSTokenType::ctOpenBr;
        break;
      case ']':
        single = TCSSTokenType::ctCloseBr;
        break;
      default:
        break;
    }
    Advance();
    return single;
  }

  std::string_view FText;
  std::size_t FPos = 0;
  std::int32_t FCharIdx = 0;  // characters before FPos
};

bool IsOneOf(TCSSTokenType aType, std::initializer_list<TCSSTokenType> aTypes) {
  return std::find(aTypes.begin(), aTypes.end(), aType) != aTypes.end();
}

}  // namespace

const char* CSSTokenTypeName(TCSSTokenType aType) {
  // The names follow the enum's declaration order, so an enum value indexes the table; a value
  // past the end maps to "ctUnknown".
  static const char* const kNames[] = {
      "ctUnknown", "ctIdent",    "ctAtKeyword",  "ctString",    "ctBlockStart", "ctBlockEnd",
      "ctHash",    "ctNumber",   "ctPercentage", "ctDimension", "ctURI",        "ctCDO",
      "ctCDC",     "ctComment",  "ctFunction",   "ctColon",     "ctSemicolon",  "ctComma",
      "ctOpenPar", "ctClosePar", "ctDelimiter",  "ctOpenBr",    "ctCloseBr",    "ctSpace"};
  const auto idx = static_cast<std::size_t>(aType);
  return idx < std::size(kNames) ? kNames[idx] : "ctUnknown";
}

bool THclCSSTokenList::Tokenize(std::string_view aCssText, const std::stop_token* aCancel) {
  FItems.clear();
  TCssScanner scanner(aCssText);
  while (!scanner.AtEnd()) {
    FItems.push_back(scanner.Next());
    // Polling after each token means a cancel waits for at most one token, and the partial list is
    // dropped so a caller never sees a half-tokenized sheet.
    if (aCancel != nullptr && aCancel->stop_requested()) {
      FItems.clear();
      return false;
    }
  }
  return true;
}

THclCSSToken THclCSSTokenList::GetTokenByPos(std::int32_t aCharPos, int& aTokenIdx) const {
  // Tokens follow each other without gaps or overlaps, so the one holding aCharPos is the last
  // that starts at or before it, if it also ends at or after it.
  const auto after = std::upper_bound(
      FItems.begin(), FItems.end(), aCharPos,
      [](std::int32_t aPos, const THclCSSToken& aToken) { return aPos < aToken.StartPos; });
  // Example: with tokens 1..1, 2..2 and 3..5 and aCharPos 4, upper_bound stops past the end; the
  // last token, 3..5, holds 4, so aTokenIdx is 2. A position before the first token or past the
  // last end gives the reset token.
  if (after != FItems.begin()) {
    const auto found = after - 1;
    if (found->StartPos <= aCharPos && aCharPos <= found->EndPos) {
      aTokenIdx = static_cast<int>(found - FItems.begin());
      return *found;
    }
  }
  aTokenIdx = Count();
  return THclCSSToken{};
}

bool THclCSSTokenList::ParseCodeCompleteContext(std::int32_t aCharPos,
                                                TCodeCompContext& aCCContext) const {
  using enum TCSSTokenType;
  aCCContext.TargetTokenType = TCodeCompTokenType::cttUnknown;
  if (aCharPos < 1) {
    return false;  // no character stands before the caret
  }
  // p is the 1-based index of the character just before the caret. Example: in "a{c" with the
  // caret after 'c' (offset 3), aCharPos is 4 and p is 3, which falls in the token "c".
  const std::int32_t p = aCharPos - 1;
  int k = 0;
  const THclCSSToken token = GetTokenByPos(p, k);
  // An empty Name marks the reset token, meaning no token holds p.
  if (token.Name.empty()) {
    return false;
  }
  // The nearest token of aWanted scanning back from aFrom, unless one of aStops comes first.
  const auto scanBack = [this](int aFrom, TCSSTokenType aWanted,
                               std::initializer_list<TCSSTokenType> aStops) {
    for (int i = aFrom; i >= 0; --i) {
      const TCSSTokenType type = Items(i).TokenType;
      if (type == aWanted) {
        return i;
      }
      if (IsOneOf(type, aStops)) {
        return -1;
      }
    }
    return -1;
  };
  const auto nearestBefore = [this](int aIdx, TCSSTokenType aWanted) {
    for (int i = aIdx - 1; i >= 0; --i) {
      if (Items(i).TokenType == aWanted) {
        return i;
      }
    }
    return -1;
  };
  const auto makeParent = [&](int aIdx, TCodeCompTokenType aType) {
    if (aIdx < 0) {
      return;
    }
    aCCContext.Parent = std::make_unique<TCodeCompContext>();
    aCCContext.Parent->TargetTokenType = aType;
    aCCContext.Parent->CopyFrom(Items(aIdx));
    aCCContext.Parent->MatchStr = aCCContext.Parent->CalcMatchStr(p);
  };

  // The checks run from the most specific context outward, and the first one that matches decides.
  int colon = -1;
  if (token.TokenType == ctComment) {
    aCCContext.TargetTokenType = TCodeCompTokenType::cttComment;
  } else if (scanBack(k - 1, ctOpenPar, {ctBlockStart, ctBlockEnd, ctColon, ctClosePar}) >= 0) {
    aCCContext.TargetTokenType = TCodeCompTokenType::cttCssFuncParam;
    // The parent is the nearest function token anywhere before the caret token, with nothing
    // stopping the search.
    makeParent(nearestBefore(k, ctFunction), TCodeCompTokenType::cttCssFuncName);
    aCCContext.TerminatingChars = ",()";
  } else if ((colon = scanBack(k, ctColon, {ctBlockStart, ctBlockEnd, ctSemicolon})) >= 0) {
    aCCContext.TargetTokenType = TCodeCompTokenType::cttCssPropValue;
    makeParent(nearestBefore(colon, ctIdent), TCodeCompTokenType::cttCssPropName);
    aCCContext.TerminatingChars = ";}(";
    // On a space the caret stands between words, so a blank target is allowed.
    if (token.TokenType == ctSpace) {
      aCCContext.AllowBlankToken = true;
    }
  } else if (scanBack(k, ctBlockStart, {ctBlockEnd, ctColon}) >= 0 ||
             scanBack(k, ctSemicolon, {ctBlockEnd, ctColon}) >= 0) {
    aCCContext.TargetTokenType = TCodeCompTokenType::cttCssPropName;
    aCCContext.TerminatingChars = ":;}";
  }

  // When no branch matched, the target type stays cttUnknown, yet the token is still copied and
  // true is returned.
  aCCContext.CopyFrom(token);
  // After punctuation or a space the caret begins a new word, so the context is blanked at the
  // caret instead of being matched against that token's text.
  if (IsOneOf(token.TokenType,
              {ctBlockStart, ctColon, ctSemicolon, ctOpenPar, ctClosePar, ctSpace})) {
    aCCContext.MakeBlank(aCharPos);
  } else {
    aCCContext.MatchStr = aCCContext.CalcMatchStr(p);
  }
  return true;
}

}  // namespace tesselo
