// Wrapping the selection checks the page's markup up to the selection's end: any text, any
// selection. The first two bytes place the selection; the rest is the page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/editing/markup_selection.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tesselo;
  if (size < 2) {
    return 0;
  }
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  // Positions may fall past the end: the check clips them.
  const std::size_t a = data[0] * (text.size() + 8) / 255;
  const std::size_t b = data[1] * (text.size() + 8) / 255;
  const TMarkupSelection result = CheckMarkupSelection(text, a < b ? a : b, a < b ? b : a);
  // Without any "<" there is no markup to break.
  if (text.find('<') == std::string_view::npos && result != TMarkupSelection::Wrappable) {
    std::abort();
  }
  return 0;
}
