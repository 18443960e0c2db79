#include "core/editing/goto_line.h"

#include <charconv>
#include <cstdint>

namespace tesselo {

namespace {
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
}  // namespace

std::optional<TGotoLineTarget> GotoLineTarget(std::string_view aAnswer, int aLineCount) {
  while (!aAnswer.empty() && IsBlank(aAnswer.front())) {
    aAnswer.remove_prefix(1);
  }
  while (!aAnswer.empty() && IsBlank(aAnswer.back())) {
    aAnswer.remove_suffix(1);
  }
  if (!aAnswer.empty() && aAnswer.front() == '+') {
    aAnswer.remove_prefix(1);
  }
  if (aAnswer.empty() || aAnswer.front() < '0' || aAnswer.front() > '9') {
    return std::nullopt;  // also a minus sign: negative numbers do nothing
  }
  std::uint64_t number = 0;
  const auto [end, error] =
      std::from_chars(aAnswer.data(), aAnswer.data() + aAnswer.size(), number);
  if (end != aAnswer.data() + aAnswer.size()) {
    return std::nullopt;
  }
  // A number too long to hold is still a number past the last line.
  if (error == std::errc::result_out_of_range || number > static_cast<std::uint64_t>(aLineCount)) {
    return TGotoLineTarget{0, true};
  }
  if (error != std::errc()) {
    return std::nullopt;
  }
  return TGotoLineTarget{number <= 1 ? 0 : static_cast<int>(number) - 1, false};
}

}  // namespace tesselo
