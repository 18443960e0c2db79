#pragma once

#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace tesselo {

class TCodeCompContext;

// Lexical kinds of the completion tokenizer. ctUnknown only marks a reset token.
enum class TCSSTokenType {
  ctUnknown,
  ctIdent,
  ctAtKeyword,
  ctString,
  ctBlockStart,
  ctBlockEnd,
  ctHash,
  ctNumber,
  ctPercentage,
  ctDimension,
  ctURI,
  ctCDO,
  ctCDC,
  ctComment,
  ctFunction,
  ctColon,
  ctSemicolon,
  ctComma,
  ctOpenPar,
  ctClosePar,
  ctDelimiter,
  ctOpenBr,
  ctCloseBr,
  ctSpace
};

const char* CSSTokenTypeName(TCSSTokenType aType);

// One token: its text and its 1-based, inclusive range in characters of the whole style sheet.
// A function token is the name alone (the '(' follows as ctOpenPar); url(...) is one ctURI.
struct THclCSSToken {
  TCSSTokenType TokenType = TCSSTokenType::ctUnknown;
  std::string Name;
  std::int32_t StartPos = -1;
  std::int32_t EndPos = -1;
};

// The tokens of a whole style sheet, for completion: they cover the text without gaps, so the
// token under any caret is found by position. Forgiving: any text tokenizes, an unclosed
// comment, string or url() runs to where it must stop.
class THclCSSTokenList {
 public:
  // Replaces the list with the tokens of aCssText. aCancel is polled after every token; a
  // cancelled run leaves the list empty and returns false.
  bool Tokenize(std::string_view aCssText, const std::stop_token* aCancel = nullptr);

  int Count() const { return static_cast<int>(FItems.size()); }
  const THclCSSToken& Items(int aIdx) const { return FItems[static_cast<std::size_t>(aIdx)]; }
  void Clear() { FItems.clear(); }

  // The token with StartPos <= aCharPos <= EndPos and its index; without one, a reset token
  // (empty Name) and aTokenIdx = Count().
  THclCSSToken GetTokenByPos(std::int32_t aCharPos, int& aTokenIdx) const;

  // Classifies the caret: aCharPos is the 1-based index of the character after the caret (the
  // 0-based caret offset + 1). False when no token stands before the caret.
  bool ParseCodeCompleteContext(std::int32_t aCharPos, TCodeCompContext& aCCContext) const;

 private:
  std::vector<THclCSSToken> FItems;
};

}  // namespace tesselo
