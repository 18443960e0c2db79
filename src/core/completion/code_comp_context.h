#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tesselo {

struct THclCSSToken;
struct TNuHtmlToken;

// What the caret stands on, for completion. cttCssSelector and cttHtmlText are never produced;
// cttCssFuncName only types the parent of a function-parameter context.
enum class TCodeCompTokenType {
  cttUnknown,
  cttComment,
  cttCssSelector,
  cttCssPropName,
  cttCssPropValue,
  cttCssFuncName,
  cttCssFuncParam,
  cttHtmlStartTagName,
  cttHtmlText,
  cttHtmlTagAttrName,
  cttHtmlTagAttrValue
};

// "cttHtmlTagAttrName" and so on: the name scripts and logs see.
const char* CodeCompTokenTypeName(TCodeCompTokenType aType);

// The answer to "what is being typed at the caret". Positions are 1-based character indexes
// and TargetEnd is inclusive; a blank position (right after '<', '=', a quote, white space, '{',
// ':', ';', a parenthesis) has an empty TargetToken and TargetStart = TargetEnd = the index of
// the character just after the caret, where an item would be inserted.
class TCodeCompContext {
 public:
  TCodeCompContext() = default;
  TCodeCompContext(const TCodeCompContext&) = delete;
  TCodeCompContext& operator=(const TCodeCompContext&) = delete;

  // The first aCaretPos - TargetStart + 1 characters of TargetToken (never more than it has);
  // empty for a blank token.
  std::string CalcMatchStr(std::int32_t aCaretPos) const;
  // Usable for completion: a token (or a blank one that is allowed) with a sane range.
  bool IsValid() const;
  // Every field but Parent.
  void CopyFrom(const TCodeCompContext& aSrcToken);
  // TargetToken, TargetStart and TargetEnd from a lexical token.
  void CopyFrom(const THclCSSToken& aCssToken);
  void CopyFrom(const TNuHtmlToken& aHtmlToken);
  // The enclosing context's token (the attribute or property whose value is typed, the tag
  // whose attribute is typed), or empty.
  std::string GetParentTokenString() const;
  // Makes the context a blank position at aCharPos.
  void MakeBlank(std::int32_t aCharPos);

  std::string TargetToken;
  // One level up; its positions are in the coordinates of the token list it came from (for
  // HTML, relative to the start tag), so consumers use only its TargetToken.
  std::unique_ptr<TCodeCompContext> Parent;
  std::string MatchStr;
  TCodeCompTokenType TargetTokenType = TCodeCompTokenType::cttUnknown;
  std::int32_t TargetStart = -1;
  std::int32_t TargetEnd = -1;
  // A free slot for providers: copied along, never set by the detectors, not owned.
  void* Extra = nullptr;
  // Characters that, typed while nothing in the list matches, accept the selected item.
  std::string TerminatingChars;
  bool AllowBlankToken = false;

 private:
  void CopyToken(std::string_view aName, std::int32_t aStartPos);
};

// True for an empty text or one made of white space only.
bool IsBlankText(std::string_view aText);

}  // namespace tesselo
