#pragma once

#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/css/css_parser.h"
#include "core/css/css_rule_store.h"
#include "core/parsers/token.h"

namespace tesselo {

// One declaration. PosStart/PosEnd cover the property name, ValueStartPos/ValueEndPos the value
// (0 until known); ends are one past the last non-space character. Name stays empty.
class TNuCssProp : public TNuToken {
 public:
  std::string AttrName;
  std::string AttrValue;
  std::int32_t ValueStartPos = 0;
  std::int32_t ValueEndPos = 0;

 private:
  friend class TNuCssRuleList;
  friend struct TNuCssPropDisposer;
  bool FInRuleStore = false;  // made by a parse: its memory belongs to the rule list
};

// Declarations made by a parse live in their rule list's store and go with it; one made
// elsewhere with new is deleted as usual.
struct TNuCssPropDisposer {
  void operator()(TNuCssProp* aProp) const noexcept;
};
using TNuCssPropPtr = std::unique_ptr<TNuCssProp, TNuCssPropDisposer>;

// One rule: Name is the selector as written (trailing white space removed), PosStart/
// SelectorEndPos its range, PosEnd the end of the rule, Media the text of the grouping
// at-rules around it (see TNuCssParser::CurrMedia). A rule nested in another
// (".card { &:hover { ... } }") keeps its selector as written and knows that rule.
class TNuCssRule : public TNuToken {
 public:
  const std::string& NormalizedSelector() const {
    return FSelectorIsNormal ? Name : FNormalizedSelector;
  }
  void SetSelector(std::string_view aSelector);

  // The first declaration named aAttrName (ignoring case); nullptr when absent.
  TNuCssProp* FindAttrByName(std::string_view aAttrName) const;
  // The first declaration with that name and value (both ignoring case; any value when
  // aAttrValue is empty).
  TNuCssProp* FindAttrByNameValue(std::string_view aAttrName, std::string_view aAttrValue) const;

  std::int32_t SelectorEndPos = -1;
  std::string Media;
  // The rule this one is nested in, from the same list; nullptr at the top.
  TNuCssRule* NestingParent = nullptr;
  std::vector<TNuCssPropPtr> AttrList;

 private:
  friend class TNuCssRuleList;
  bool FInRuleStore = false;  // made by a parse: its memory belongs to the rule list
  // Most selectors are already in normal form; only the others keep a second copy.
  std::string FNormalizedSelector;
  bool FSelectorIsNormal = false;
};

// The rules of one style sheet in source order. Each list has its own parser, so separate lists
// may be parsed on separate threads; one list must not be parsed from two threads at once.
//
// The rules and declarations a parse makes live in the list's own store, so they must not be
// kept after the list is cleared or destroyed.
class TNuCssRuleList : public TNuTokenList {
 public:
  explicit TNuCssRuleList(bool aOwnsObjects) : TNuTokenList(aOwnsObjects) {}
  ~TNuCssRuleList() override;
  TNuCssRuleList(const TNuCssRuleList&) = delete;
  TNuCssRuleList& operator=(const TNuCssRuleList&) = delete;

  TNuCssRule* Rules(int aIdx) const { return static_cast<TNuCssRule*>(Items(aIdx)); }

  // Clears the list and fills it from aCssText. False only when aThread's stop was requested
  // during preparation or between two events; a stop noticed in the middle of the scan ends it
  // as if the text had ended (true, with the rules found so far). Half-typed text never fails:
  // a declaration or value with no rule or declaration to belong to is dropped.
  bool ParseCSSText(std::string_view aCssText, const std::stop_token* aThread = nullptr);

  // Removes every CR LF pair, then reduces each comma with the white space around it to ",".
  static std::string NormalizeSelector(std::string_view aSelector);
  // True when NormalizeSelector would return aSelector unchanged.
  static bool SelectorIsNormal(std::string_view aSelector);

  // The first rule whose Media is empty or equals aMedia (white space aside, as a browser writes
  // conditions in its own spacing), whose normalised selector equals the
  // normalised aSelector, and (when given) that has the declaration aAttrName [= aAttrValue];
  // all compared ignoring case. nullptr when none qualifies.
  TNuCssRule* FindCssRule(std::string_view aMedia, std::string_view aSelector,
                          std::string_view aAttrName, std::string_view aAttrValue) const;

  // The range to select in the editor: the selector, or the value of aPropName when the rule
  // has it, narrowed to the leading number when the value starts with one ("12px" -> "12").
  bool FindCssPropPositions(std::int32_t& aStartPos, std::int32_t& aEndPos, std::string_view aMedia,
                            std::string_view aSelector, std::string_view aPropName,
                            std::string_view aPropValue) const;

  TNuCssRule* FindRuleByPos(std::int32_t aPos) const {
    return static_cast<TNuCssRule*>(FindTokenByPos(aPos));
  }

 protected:
  void DisposeToken(TNuToken* aToken) override;

 private:
  TNuCssRule* NewRule();
  TNuCssPropPtr NewProp();

  TNuCssParser FParser;
  TCssRuleStore FStore;
  // The declarations of the rule being parsed, handed to it in one piece when it is complete.
  std::vector<TNuCssPropPtr> FPendingProps;
};

}  // namespace tesselo
