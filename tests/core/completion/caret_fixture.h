#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "core/completion/code_comp_context.h"
#include "core/parsers/utf8_chars.h"

namespace tesselo::test {

// A fixture text with the caret written as '|': the text without it and the caret's 0-based
// character offset.
struct TCaretText {
  std::string Text;
  std::int32_t Caret = 0;
};

inline TCaretText SplitCaret(std::string_view aFixture) {
  const std::size_t bar = aFixture.find('|');
  TCaretText out;
  out.Text = std::string(aFixture.substr(0, bar)) + std::string(aFixture.substr(bar + 1));
  out.Caret = static_cast<std::int32_t>(Utf8CountChars(aFixture.data(), aFixture.data() + bar));
  return out;
}

// "type token=.. match=.. start-end parent=.. term=.. valid|invalid" in one line, so a table
// row states a whole context.
inline std::string Describe(const TCodeCompContext& aContext) {
  std::ostringstream out;
  out << CodeCompTokenTypeName(aContext.TargetTokenType) << " token=" << aContext.TargetToken
      << " match=" << aContext.MatchStr << ' ' << aContext.TargetStart << '-' << aContext.TargetEnd
      << " parent=" << aContext.GetParentTokenString() << " term=" << aContext.TerminatingChars
      << (aContext.IsValid() ? " valid" : " invalid");
  return out.str();
}

}  // namespace tesselo::test
