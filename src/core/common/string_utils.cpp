/*
 * Out-of-line ASCII case helpers. AsciiLower folds only A-Z, so its result keeps the length and
 * byte positions of the input.
 */
#include "core/common/string_utils.h"

#include <algorithm>

namespace tesselo {

std::string AsciiLower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), AsciiToLower);
  return out;
}

bool EndsWithIgnoreAsciiCase(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() &&
         EqualsIgnoreAsciiCase(s.substr(s.size() - suffix.size()), suffix);
}

}  // namespace tesselo
