#include "core/completion/html_code_comp_context.h"
#include "core/common/white_space.h"
#include "core/parsers/utf8_chars.h"

#include <algorithm>

namespace tesselo {

namespace {

using enum TNuHtmlTokenType;

bool IsAnyOf(TNuHtmlTokenType aType, std::initializer_list<TNuHtmlTokenType> aTypes) {
  return std::find(aTypes.begin(), aTypes.end(), aType) != aTypes.end();
}

std::string_view TrimWhiteSpace(std::string_view aText) {
  while (!aText.empty() && IsCLocaleWhiteSpace(aText.front())) {
    aText.remove_prefix(1);
  }
  while (!aText.empty() && IsCLocaleWhiteSpace(aText.back())) {
    aText.remove_suffix(1);
  }
  return aText;
}

// A parent context from token aIdx of the same start tag, in the tag's own coordinates.
void SetParent(TCodeCompContext& aCCContext, const TNuHtmlToken& aToken, std::int32_t aCharPos) {
  aCCContext.Parent = std::make_unique<TCodeCompContext>();
  aCCContext.Parent->TargetTokenType = TCodeCompTokenType::cttHtmlTagAttrName;
  aCCContext.Parent->CopyFrom(aToken);
  aCCContext.Parent->MatchStr = aCCContext.Parent->CalcMatchStr(aCharPos);
}

}  // namespace

bool ParseCodeCompleteContext(const TNuHtmlStartTagTokenList& aTokens, std::int32_t aCharPos,
                              TCodeCompContext& aCCContext) {
  aCCContext.TargetTokenType = TCodeCompTokenType::cttUnknown;
  int k = 0;
  const TNuHtmlToken token = aTokens.GetTokenByByPos(aCharPos, k);
  if (token.Name.empty()) {
    return false;
  }
  const TNuHtmlTokenType type = token.TokenType;
  if (k <= 1 && IsAnyOf(type, {htLessThan, htIdent, htSpace})) {
    aCCContext.TargetTokenType = TCodeCompTokenType::cttHtmlStartTagName;
    aCCContext.AllowBlankToken = true;
  } else if (IsAnyOf(type, {htDblQuote, htSingleQuote, htStringValue})) {
    aCCContext.TargetTokenType = TCodeCompTokenType::cttHtmlTagAttrValue;
    for (int i = k - 1; i >= 0; --i) {
      if (aTokens.Items(i).TokenType == htIdent) {
        SetParent(aCCContext, aTokens.Items(i), aCharPos);
        break;
      }
    }
    // The quote that opened the value ends it: the token before the value, or the caret's own
    // token when the caret stands right after the opening quote.
    const bool onQuote = type == htDblQuote || type == htSingleQuote;
    if (onQuote) {
      aCCContext.TerminatingChars = token.Name;
    } else if (k > 0) {
      aCCContext.TerminatingChars.assign(1,
                                         aTokens.Items(k - 1).TokenType == htDblQuote ? '"' : '\'');
    }
  } else if (IsAnyOf(type, {htIdent, htSpace})) {
    aCCContext.TargetTokenType = TCodeCompTokenType::cttHtmlTagAttrName;
    if (aTokens.Count() > 1 && aTokens.Items(1).TokenType == htIdent) {
      SetParent(aCCContext, aTokens.Items(1), aCharPos);
    }
    aCCContext.TerminatingChars.assign(1, '=');
    if (type == htSpace) {
      aCCContext.AllowBlankToken = true;
    }
  }

  aCCContext.CopyFrom(token);
  if (IsAnyOf(type, {htLessThan, htEqual, htSpace, htDblQuote, htSingleQuote})) {
    aCCContext.MakeBlank(aCharPos);
  } else {
    aCCContext.MatchStr = aCCContext.CalcMatchStr(aCharPos);
  }
  return true;
}

THtmlCodeCompContextParser& THtmlCodeCompContextParser::Inst() {
  static THtmlCodeCompContextParser instance;
  return instance;
}

bool THtmlCodeCompContextParser::ParseCodeCompleteContext(TCodeCompContext& aCCContext,
                                                          std::int32_t aCharPos,
                                                          std::string_view aHtmlSrc,
                                                          const TNuHtmlNodeList& aHtmlNodeList) {
  aCCContext.TargetTokenType = TCodeCompTokenType::cttUnknown;
  const TNuHtmlNode* node = aHtmlNodeList.FindNodeByPos(aCharPos, {});
  if (node == nullptr) {
    return false;
  }
  // The node's start is kept in bytes too, which spares counting characters up to the caret in
  // a long document; its length (PosEnd is the first character after it) is counted from there.
  // A text that no longer matches the list can only shorten the piece.
  const std::size_t byteStart = std::min(node->ByteStart(), aHtmlSrc.size());
  std::size_t byteEnd = byteStart;
  const char* end = aHtmlSrc.data() + aHtmlSrc.size();
  for (std::int32_t chars = node->PosEnd() - node->PosStart();
       chars > 0 && byteEnd < aHtmlSrc.size(); --chars) {
    byteEnd += Utf8CharLen(aHtmlSrc.data() + byteEnd, end);
  }
  const std::string_view piece = aHtmlSrc.substr(byteStart, byteEnd - byteStart);
  // A bare '<' is judged on the source as typed: an entity such as &lt; is no tag being begun.
  if (!node->IsStartTag() && !(node->IsText() && TrimWhiteSpace(piece) == "<")) {
    return false;
  }

  FTokenizer.SetInputString(piece);
  FTokenList.Clear();
  while (FTokenizer.NextToken()) {
    FTokenList.Add(FTokenizer.Token);
  }
  const bool result =
      tesselo::ParseCodeCompleteContext(FTokenList, aCharPos - node->PosStart(), aCCContext);
  if (!aCCContext.TargetToken.empty()) {
    aCCContext.TargetStart += node->PosStart() - 1;
    aCCContext.TargetEnd += node->PosStart() - 1;
  } else {
    aCCContext.TargetStart = aCharPos;
    aCCContext.TargetEnd = aCharPos;
  }
  return result;
}

}  // namespace tesselo
