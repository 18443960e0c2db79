// Completion asks for the context at the caret in whatever HTML the user has typed; at any
// caret the answer is a context or false, never a read outside the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/completion/html_code_comp_context.h"
#include "core/parsers/html_parser.h"
#include "core/parsers/utf8_chars.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tesselo;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto chars = static_cast<std::int32_t>(Utf8CountChars(text.data(), text.data() + size));
  TNuHtmlNodeList nodes;
  std::string pageCopy;
  TMyHtmlParser::ParseHtml("", text, pageCopy, {.NodeList = &nodes});
  const std::int32_t step = chars > 256 ? chars / 64 : 1;
  for (std::int32_t caret = -1; caret <= chars + 1; caret += step) {
    TCodeCompContext context;
    if (THtmlCodeCompContextParser::Inst().ParseCodeCompleteContext(context, caret + 1, text,
                                                                    nodes)) {
      if (context.TargetStart < 1 || context.TargetEnd < context.TargetStart) {
        std::abort();
      }
    }
  }
  // The same list asked about a shorter text, as when the editor changed after the parse.
  TCodeCompContext stale;
  THtmlCodeCompContextParser::Inst().ParseCodeCompleteContext(stale, chars,
                                                              text.substr(0, size / 2), nodes);
  return 0;
}
