#include "core/css/css_source_json.h"

#include <nlohmann/json.hpp>

#include "core/common/string_utils.h"
#include "core/common/white_space.h"
#include "core/parsers/utf8_chars.h"
#include "core/text/utf8_positions.h"

namespace tesselo {
namespace {

// Walks the source forwards from one character position to the next, counting lines, so a
// sheet's rules cost one pass over it (a nested rule's parent ends after it: a step back starts
// over).
class TSourceCursor {
 public:
  explicit TSourceCursor(std::string_view aSource) : FSource(aSource) {}

  // The byte offset of 0-based character position aCharPos.
  std::size_t ByteOf(std::int32_t aCharPos) {
    if (aCharPos < FChar) {
      FByte = 0;
      FChar = 0;
      FLine = 1;
    }
    while (FChar < aCharPos && FByte < FSource.size()) {
      if (FSource[FByte] == '\n') {
        ++FLine;
      }
      ++FByte;
      while (FByte < FSource.size() && !IsUtf8CodePointStart(FSource[FByte])) {
        ++FByte;
      }
      ++FChar;
    }
    return FByte;
  }
  int Line() const { return FLine; }

 private:
  std::string_view FSource;
  std::size_t FByte = 0;
  std::int32_t FChar = 0;
  int FLine = 1;
};

// Whether "!important" follows byte aFrom, white space aside.
bool ImportantAt(std::string_view aSource, std::size_t aFrom) {
  std::size_t i = aFrom;
  while (i < aSource.size() && IsCssWhiteSpace(aSource[i])) {
    ++i;
  }
  if (i >= aSource.size() || aSource[i] != '!') {
    return false;
  }
  ++i;
  while (i < aSource.size() && IsCssWhiteSpace(aSource[i])) {
    ++i;
  }
  constexpr std::string_view kImportant = "important";
  return EqualsIgnoreAsciiCase(aSource.substr(i, kImportant.size()), kImportant);
}

}  // namespace

bool FindCssPropPositionsAt(const TNuCssRuleList& aRules, std::int32_t& aStartPos,
                            std::int32_t& aEndPos, int aRuleIndex, int aDeclIndex,
                            std::string_view aMedia, std::string_view aSelector,
                            std::string_view aPropName, std::string_view aPropValue) {
  const TNuCssRule* rule =
      aRuleIndex >= 0 && aRuleIndex < aRules.Count() ? aRules.Rules(aRuleIndex) : nullptr;
  if (rule != nullptr && rule->Name == aSelector && rule->Media == aMedia) {
    if (aPropName.empty()) {
      aStartPos = rule->PosStart;
      aEndPos = rule->SelectorEndPos;
      return true;
    }
    if (aDeclIndex >= 0 && static_cast<std::size_t>(aDeclIndex) < rule->AttrList.size()) {
      const TNuCssProp& prop = *rule->AttrList[static_cast<std::size_t>(aDeclIndex)];
      if (EqualsIgnoreAsciiCase(prop.AttrName, aPropName)) {
        // The value, narrowed to its leading number as the search narrows it ("12px" -> "12").
        aStartPos = prop.ValueStartPos;
        aEndPos = prop.ValueEndPos;
        const int n = TNuCssParser::PosOfFirstNoneNumber(prop.AttrValue);
        if (n > 1) {
          const auto length = static_cast<std::int32_t>(
              Utf8CountChars(prop.AttrValue.data(), prop.AttrValue.data() + prop.AttrValue.size()));
          aEndPos = prop.ValueEndPos - (length - n + 1);
        }
        return true;
      }
    }
  }
  return aRules.FindCssPropPositions(aStartPos, aEndPos, aMedia, aSelector, aPropName, aPropValue);
}

std::string CssSourceRulesJson(const TNuCssRuleList& aRules, std::string_view aSource) {
  nlohmann::json rules = nlohmann::json::array();
  TSourceCursor cursor(aSource);
  for (int i = 0; i < aRules.Count(); ++i) {
    const TNuCssRule* rule = aRules.Rules(i);
    cursor.ByteOf(rule->PosStart - 1);
    nlohmann::json decls = nlohmann::json::array();
    const int line = cursor.Line();
    for (const auto& prop : rule->AttrList) {
      const bool important =
          prop->ValueEndPos > 0 && ImportantAt(aSource, cursor.ByteOf(prop->ValueEndPos - 1));
      decls.push_back({prop->AttrName, prop->AttrValue, important ? 1 : 0});
    }
    rules.push_back({{"s", rule->Name},
                     {"m", rule->Media},
                     {"l", line},
                     {"n", rule->NestingParent != nullptr},
                     {"d", std::move(decls)}});
  }
  // Text that is not UTF-8 is written with replacement characters rather than refused.
  return rules.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace tesselo
