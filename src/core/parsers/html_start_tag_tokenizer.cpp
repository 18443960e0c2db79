/*
 * Splits the inside of an HTML start tag into tokens: white-space runs, quotes, "<", "=",
 * identifiers, single other characters and, right after an opening quote, the quoted value as one
 * string token. NextToken moves FPos in bytes but FCharIdx in characters, so a multi-byte UTF-8
 * character counts once in each token's span. The quote nest levels flip at each quote, which is
 * what decides when a value is read. GetTokenByByPos maps a character position back to a token of
 * a stored list.
 */
#include "core/parsers/html_start_tag_tokenizer.h"

#include "core/parsers/utf8_chars.h"

namespace tesselo {

namespace {

bool IsTagWhiteSpace(char c) {
  return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}
bool IsIdentStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsIdentChar(char c) {
  return IsIdentStart(c) || (c >= '0' && c <= '9') || c == '-';
}

}  // namespace

TNuHtmlStartTagTokenizer::TNuHtmlStartTagTokenizer(std::string_view s) {
  SetInputString(s);
}

void TNuHtmlStartTagTokenizer::SetInputString(std::string_view aSrcCode) {
  FText.assign(aSrcCode);
  FPos = 0;
  FCharIdx = 0;
  SkipWhiteSpace();
  Token.Reset();
  FLastToken.Reset();
  FSingleQuoteNestLevel = 0;
  FDblQuoteNestLevel = 0;
}

void TNuHtmlStartTagTokenizer::SkipWhiteSpace() {
  while (FPos < FText.size() && IsTagWhiteSpace(FText[FPos])) {
    ++FPos;
    ++FCharIdx;
  }
}

// The value stops at the quote of the kind that opened it, at "<" or at "/>", none of which it
// consumes; an empty value gives a zero-length token.
void TNuHtmlStartTagTokenizer::ReadAttributeValue() {
  const bool openedByDouble = FLastToken.TokenType == TNuHtmlTokenType::htDblQuote;
  const char* begin = FText.data();
  const char* end = begin + FText.size();
  const std::size_t start = FPos;
  while (FPos < FText.size()) {
    const char c = FText[FPos];
    if ((c == '"' && openedByDouble) || (c == '\'' && !openedByDouble) || c == '<') {
      break;
    }
    if (c == '/' && FPos + 1 < FText.size() && FText[FPos + 1] == '>') {
      break;
    }
    FPos += Utf8CharLen(begin + FPos, end);
    ++FCharIdx;
  }
  Token.Name.assign(FText, start, FPos - start);
  Token.TokenType = TNuHtmlTokenType::htStringValue;
}

bool TNuHtmlStartTagTokenizer::NextToken() {
  if (FPos >= FText.size()) {
    Empty = true;
    return false;
  }
  FLastToken = Token;
  // Spans are one-based and inclusive: for "a=1" the token "a" gets StartPos 1 and EndPos 1, and
  // "=" gets 2 and 2.
  Token.StartPos = FCharIdx + 1;
  bool result = true;
  // A level of 1 means an opening quote was just read; the closing quote flips it back to 0, so in
  // x="ab" only "ab" is read as a value.
  if ((FLastToken.TokenType == TNuHtmlTokenType::htSingleQuote && FSingleQuoteNestLevel == 1) ||
      (FLastToken.TokenType == TNuHtmlTokenType::htDblQuote && FDblQuoteNestLevel == 1)) {
    ReadAttributeValue();
  } else {
    const char c = FText[FPos];
    auto single = [&](TNuHtmlTokenType aType) {
      const std::size_t len = Utf8CharLen(FText.data() + FPos, FText.data() + FText.size());
      Token.TokenType = aType;
      Token.Name.assign(FText, FPos, len);
      FPos += len;
      ++FCharIdx;
    };
    if (IsTagWhiteSpace(c)) {
      single(TNuHtmlTokenType::htSpace);
      SkipWhiteSpace();
      // White space that runs to the end of the text still yields its token, but the call then
      // returns false.
      result = FPos < FText.size();
    } else if (c == '"') {
      FDblQuoteNestLevel ^= 1;
      single(TNuHtmlTokenType::htDblQuote);
    } else if (c == '\'') {
      FSingleQuoteNestLevel ^= 1;
      single(TNuHtmlTokenType::htSingleQuote);
    } else if (c == '<') {
      single(TNuHtmlTokenType::htLessThan);
    } else if (c == '=') {
      single(TNuHtmlTokenType::htEqual);
    } else if (IsIdentStart(c)) {
      const std::size_t start = FPos;
      while (FPos < FText.size() && IsIdentChar(FText[FPos])) {
        ++FPos;
        ++FCharIdx;
      }
      Token.TokenType = TNuHtmlTokenType::htIdent;
      Token.Name.assign(FText, start, FPos - start);
    } else {
      // Any other character, including a non-ASCII one, becomes a one-character delimiter.
      single(TNuHtmlTokenType::htDelimiter);
    }
  }
  // The last character consumed: for white space the end of the whole run, for an empty
  // attribute value the character before its start.
  Token.EndPos = FCharIdx;
  return result;
}

TNuHtmlToken TNuHtmlStartTagTokenList::GetTokenByByPos(std::int32_t aCharPos,
                                                       int& aTokenIdx) const {
  // The first token whose span covers the position wins; if none does, aTokenIdx ends equal to
  // Count() and an empty token is returned.
  for (aTokenIdx = 0; aTokenIdx < Count(); ++aTokenIdx) {
    const TNuHtmlToken& token = FItems[static_cast<std::size_t>(aTokenIdx)];
    if (token.StartPos <= aCharPos && aCharPos <= token.EndPos) {
      return token;
    }
  }
  return TNuHtmlToken{};
}

}  // namespace tesselo
