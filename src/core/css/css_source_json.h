#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/css/css_dom.h"

namespace tesselo {

// The rules of a style sheet's source as the styles pane shows them, as JSON: an array with,
// for each rule in source order, "s" its selector as written, "m" its at-rules (the rule's
// Media), "l" the 1-based line its selector starts on, "n" true for a nested rule, and "d" its
// declarations in the order written as [name, value, important] (important is 1 when the
// value is followed by "!important", which the parse leaves out of the value). aSource is the
// text aRules was parsed from.
std::string CssSourceRulesJson(const TNuCssRuleList& aRules, std::string_view aSource);

// The range to select for a styles-pane line known by its place in such a parse: declaration
// aDeclIndex (the selector when aPropName is empty) of rule aRuleIndex, while that rule still has
// this selector and Media as written and the declaration this name; otherwise what
// FindCssPropPositions finds (the text changed since the place was taken).
bool FindCssPropPositionsAt(const TNuCssRuleList& aRules, std::int32_t& aStartPos,
                            std::int32_t& aEndPos, int aRuleIndex, int aDeclIndex,
                            std::string_view aMedia, std::string_view aSelector,
                            std::string_view aPropName, std::string_view aPropValue);

}  // namespace tesselo
