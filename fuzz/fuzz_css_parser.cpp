// Style sheets are parsed on every keystroke, half-typed or not: any bytes must parse, and every
// reported position must lie inside the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/css/css_dom.h"
#include "core/parsers/utf8_chars.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tesselo;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::int64_t limit = Utf8CountChars(text.data(), text.data() + text.size()) + 1;
  TNuCssRuleList rules(true);
  if (!rules.ParseCSSText(text)) {
    std::abort();  // nothing cancels this parse
  }
  auto check = [&](std::int64_t aPos) {
    if (aPos < -1 || aPos > limit) {
      std::abort();
    }
  };
  for (int i = 0; i < rules.Count(); ++i) {
    const TNuCssRule* rule = rules.Rules(i);
    check(rule->PosStart);
    check(rule->PosEnd);
    check(rule->SelectorEndPos);
    for (const auto& prop : rule->AttrList) {
      check(prop->PosStart);
      check(prop->PosEnd);
      check(prop->ValueStartPos);
      check(prop->ValueEndPos);
    }
    std::int32_t start = 0;
    std::int32_t end = 0;
    rules.FindCssPropPositions(start, end, rule->Media, rule->Name,
                               rule->AttrList.empty() ? "" : rule->AttrList[0]->AttrName, "");
  }
  return 0;
}
