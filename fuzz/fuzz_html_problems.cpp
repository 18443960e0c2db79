// The markup checks run on whatever an editor holds. Every problem must lie inside the text, in
// order, with its line and column where its offset is.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/parsers/html_problems.h"
#include "core/parsers/utf8_chars.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tesselo;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::int64_t chars = Utf8CountChars(text.data(), text.data() + text.size());
  std::int32_t last = 0;
  for (const auto& problem : CheckHtmlMarkup(text)) {
    if (problem.Start < last || problem.End < problem.Start || problem.End > chars ||
        problem.Line < 1 || problem.Column < 1 || problem.Column > problem.Start + 1 ||
        problem.Code.empty() || problem.Message.empty()) {
      std::abort();
    }
    last = problem.Start;
  }
  return 0;
}
