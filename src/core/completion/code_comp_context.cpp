/*
 * Holds the completion context: the token under the caret with its 1-based inclusive character
 * range, the prefix already typed, and a link to the enclosing context. Tokens from the CSS and
 * HTML tokenizers come in through CopyToken, which counts UTF-8 characters to derive the end.
 * CalcMatchStr walks the same characters to cut the typed prefix. IsValid decides whether a
 * context can be used, and MakeBlank turns a context into an empty insertion point.
 */
#include "core/completion/code_comp_context.h"

#include "core/common/white_space.h"
#include "core/completion/css_tokenizer.h"
#include "core/parsers/html_start_tag_tokenizer.h"
#include "core/parsers/utf8_chars.h"

namespace tesselo {

const char* CodeCompTokenTypeName(TCodeCompTokenType aType) {
  switch (aType) {
    case TCodeCompTokenType::cttUnknown:
      return "cttUnknown";
    case TCodeCompTokenType::cttComment:
      return "cttComment";
    case TCodeCompTokenType::cttCssSelector:
      return "cttCssSelector";
    case TCodeCompTokenType::cttCssPropName:
      return "cttCssPropName";
    case TCodeCompTokenType::cttCssPropValue:
      return "cttCssPropValue";
    case TCodeCompTokenType::cttCssFuncName:
      return "cttCssFuncName";
    case TCodeCompTokenType::cttCssFuncParam:
      return "cttCssFuncParam";
    case TCodeCompTokenType::cttHtmlStartTagName:
      return "cttHtmlStartTagName";
    case TCodeCompTokenType::cttHtmlText:
      return "cttHtmlText";
    case TCodeCompTokenType::cttHtmlTagAttrName:
      return "cttHtmlTagAttrName";
    case TCodeCompTokenType::cttHtmlTagAttrValue:
      return "cttHtmlTagAttrValue";
  }
  // Reached only for a value outside the enum.
  return "cttUnknown";
}

bool IsBlankText(std::string_view aText) {
  for (const char c : aText) {
    // The C-locale set, so a vertical tab also counts as blank.
    if (!IsCLocaleWhiteSpace(c)) {
      return false;
    }
  }
  return true;
}

std::string TCodeCompContext::CalcMatchStr(std::int32_t aCaretPos) const {
  if (IsBlankText(TargetToken)) {
    return {};
  }
  // Counted in characters: the token may hold letters outside ASCII.
  std::int64_t chars = static_cast<std::int64_t>(aCaretPos) - TargetStart + 1;
  const char* const begin = TargetToken.data();
  const char* const end = begin + TargetToken.size();
  const char* p = begin;
  while (chars > 0 && p < end) {
    // Each step advances by one UTF-8 character's bytes. The p < end bound stops a caret past the
    // token at the whole token.
    p += Utf8CharLen(p, end);
    --chars;
  }
  return std::string(begin, p);
}

bool TCodeCompContext::IsValid() const {
  // A blank token passes only with AllowBlankToken. A context never filled keeps TargetStart -1
  // and fails.
  return (!IsBlankText(TargetToken) || AllowBlankToken) && TargetStart >= 0 &&
         TargetEnd >= TargetStart;
}

// Parent is a unique_ptr and is not copied; the target keeps its own Parent.
void TCodeCompContext::CopyFrom(const TCodeCompContext& aSrcToken) {
  TargetToken = aSrcToken.TargetToken;
  MatchStr = aSrcToken.MatchStr;
  TargetTokenType = aSrcToken.TargetTokenType;
  TargetStart = aSrcToken.TargetStart;
  TargetEnd = aSrcToken.TargetEnd;
  // Only the pointer is copied; neither context owns what it points to.
  Extra = aSrcToken.Extra;
  TerminatingChars = aSrcToken.TerminatingChars;
  AllowBlankToken = aSrcToken.AllowBlankToken;
}

void TCodeCompContext::CopyFrom(const THclCSSToken& aCssToken) {
  CopyToken(aCssToken.Name, aCssToken.StartPos);
}

void TCodeCompContext::CopyFrom(const TNuHtmlToken& aHtmlToken) {
  CopyToken(aHtmlToken.Name, aHtmlToken.StartPos);
}

void TCodeCompContext::CopyToken(std::string_view aName, std::int32_t aStartPos) {
  TargetToken.assign(aName);
  TargetStart = aStartPos;
  // Counts characters, not bytes: "élan" is 5 bytes but 4 characters, so a start of 3 gives an end
  // of 6. An empty name gives an end one before the start, which IsValid rejects.
  const auto length = Utf8CountChars(aName.data(), aName.data() + aName.size());
  TargetEnd = static_cast<std::int32_t>(aStartPos + length - 1);
}

std::string TCodeCompContext::GetParentTokenString() const {
  // Empty when there is no enclosing context.
  return Parent ? Parent->TargetToken : std::string();
}

// The token type, Parent, Extra, TerminatingChars and AllowBlankToken are left as they are.
void TCodeCompContext::MakeBlank(std::int32_t aCharPos) {
  TargetToken.clear();
  MatchStr.clear();
  TargetStart = aCharPos;
  TargetEnd = aCharPos;
}

}  // namespace tesselo
