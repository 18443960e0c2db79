#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tesselo {

// Lexical kinds of the start-tag tokenizer. htTagEnd is never produced (a '>' is a delimiter)
// and htUnknown only marks a reset token.
enum class TNuHtmlTokenType {
  htUnknown,
  htLessThan,
  htIdent,
  htEqual,
  htSpace,
  htDblQuote,
  htSingleQuote,
  htStringValue,
  htTagEnd,
  htDelimiter
};

// One lexical token; positions are 1-based character indexes into the tokenized text and EndPos
// is inclusive (an empty attribute value has EndPos = StartPos - 1).
struct TNuHtmlToken {
  TNuHtmlTokenType TokenType = TNuHtmlTokenType::htUnknown;
  std::string Name;
  std::int32_t StartPos = -1;
  std::int32_t EndPos = -1;

  void Reset() { *this = TNuHtmlToken{}; }
};

// Splits the text of one start tag (or the part of it before the caret) into a flat token
// sequence, so completion can tell a tag name from an attribute name or value.
class TNuHtmlStartTagTokenizer {
 public:
  explicit TNuHtmlStartTagTokenizer(std::string_view s = {});

  // Starts over on a new text; Empty keeps its value.
  void SetInputString(std::string_view aSrcCode);
  // Reads the next token into Token; false at the end of the input (and after a run of white
  // space that reaches it, so trailing white space is never returned).
  bool NextToken();

  TNuHtmlToken Token;
  bool Empty = false;

 private:
  void SkipWhiteSpace();
  void ReadAttributeValue();

  std::string FText;
  std::size_t FPos = 0;       // byte offset of the cursor
  std::int32_t FCharIdx = 0;  // 0-based character index of the cursor
  TNuHtmlToken FLastToken;
  int FSingleQuoteNestLevel = 0;
  int FDblQuoteNestLevel = 0;
};

// The tokens of one start tag in the order the tokenizer returned them.
class TNuHtmlStartTagTokenList {
 public:
  void Add(const TNuHtmlToken& aToken) { FItems.push_back(aToken); }
  int Count() const { return static_cast<int>(FItems.size()); }
  const TNuHtmlToken& Items(int aIdx) const { return FItems[static_cast<std::size_t>(aIdx)]; }
  void Clear() { FItems.clear(); }

  // The first token with StartPos <= aCharPos <= EndPos and its index; without one, a reset
  // token (empty Name) and aTokenIdx = Count().
  TNuHtmlToken GetTokenByByPos(std::int32_t aCharPos, int& aTokenIdx) const;

 private:
  std::vector<TNuHtmlToken> FItems;
};

}  // namespace tesselo
