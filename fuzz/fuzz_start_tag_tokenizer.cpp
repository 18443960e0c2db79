// Completion runs the start-tag tokenizer on whatever the user has typed before the caret.
// Tokens must stay inside the text and come out in order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/parsers/html_start_tag_tokenizer.h"
#include "core/parsers/utf8_chars.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tesselo;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::int64_t chars = Utf8CountChars(text.data(), text.data() + text.size());
  TNuHtmlStartTagTokenizer tokenizer(text);
  TNuHtmlStartTagTokenList list;
  std::int32_t lastEnd = 0;
  while (tokenizer.NextToken()) {
    const TNuHtmlToken& t = tokenizer.Token;
    // Leading white space is skipped; after that, tokens follow each other without gaps.
    const bool inStep = lastEnd == 0 ? t.StartPos >= 1 : t.StartPos == lastEnd + 1;
    if (!inStep || t.EndPos < t.StartPos - 1 || t.EndPos > chars) {
      std::abort();
    }
    lastEnd = t.EndPos;
    list.Add(t);
  }
  int idx = 0;
  (void)list.GetTokenByByPos(static_cast<std::int32_t>(size / 2), idx);
  return 0;
}
