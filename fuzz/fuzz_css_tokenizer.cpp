// The completion tokenizer runs over every style sheet the user types, broken or not. Tokens
// must cover the text without gaps, stay inside it, and the context at any caret must be found
// without reading outside the list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/completion/code_comp_context.h"
#include "core/completion/css_tokenizer.h"
#include "core/parsers/utf8_chars.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tesselo;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto chars = static_cast<std::int32_t>(Utf8CountChars(text.data(), text.data() + size));
  THclCSSTokenList list;
  if (!list.Tokenize(text)) {
    std::abort();
  }
  std::int32_t lastEnd = 0;
  std::size_t bytes = 0;
  for (int i = 0; i < list.Count(); ++i) {
    const THclCSSToken& t = list.Items(i);
    if (t.StartPos != lastEnd + 1 || t.EndPos < t.StartPos || t.Name.empty() ||
        t.TokenType == TCSSTokenType::ctUnknown) {
      std::abort();
    }
    lastEnd = t.EndPos;
    bytes += t.Name.size();
  }
  if (lastEnd != chars || bytes != size) {
    std::abort();
  }
  // Every caret of a short text, a spread of carets in a long one, and both ends beyond.
  const std::int32_t step = chars > 256 ? chars / 64 : 1;
  for (std::int32_t caret = -1; caret <= chars + 1; caret += step) {
    TCodeCompContext context;
    if (list.ParseCodeCompleteContext(caret + 1, context) && context.TargetStart < 0) {
      std::abort();
    }
  }
  return 0;
}
