#include "core/editing/indent_style.h"

#include <array>
#include <variant>

namespace tesselo {

namespace {

bool IsBlank(char aChar) {
  return aChar == ' ' || aChar == '\t' || aChar == '\r' || aChar == '\n' || aChar == '\f' ||
         aChar == '\v';
}

// Steps wider than this are alignment, not indentation.
constexpr int kMaxStep = 8;

}  // namespace

std::optional<TIndentStyle> DetectIndentStyle(std::string_view aText) {
  int tabLines = 0;
  int spaceLines = 0;
  // How often the indentation in spaces grows by each step from one non-blank line to the next.
  std::array<int, kMaxStep + 1> steps{};
  int previousSpaces = 0;
  for (std::size_t start = 0; start < aText.size();) {
    std::size_t end = aText.find('\n', start);
    if (end == std::string_view::npos) {
      end = aText.size();
    }
    const std::string_view line = aText.substr(start, end - start);
    start = end + 1;
    const std::size_t text = line.find_first_not_of(" \t\r");
    if (text == std::string_view::npos) {
      continue;  // blank lines say nothing
    }
    if (line[0] == '\t') {
      ++tabLines;
      continue;
    }
    int spaces = 0;
    while (static_cast<std::size_t>(spaces) < text &&
           line[static_cast<std::size_t>(spaces)] == ' ') {
      ++spaces;
    }
    if (spaces > 0) {
      ++spaceLines;
    }
    // A single space is the " *" of a block comment or a continued line, not a level.
    const int step = spaces - previousSpaces;
    if (step >= 2 && step <= kMaxStep) {
      ++steps[static_cast<std::size_t>(step)];
    }
    previousSpaces = spaces;
  }
  if (tabLines == 0 && spaceLines == 0) {
    return std::nullopt;
  }
  if (tabLines > spaceLines) {
    return TIndentStyle{true, 4};
  }
  int best = 0;
  for (int step = 2; step <= kMaxStep; ++step) {
    // On a tie the smaller step wins: two levels of 2 look like one of 4.
    if (steps[static_cast<std::size_t>(step)] > steps[static_cast<std::size_t>(best)]) {
      best = step;
    }
  }
  return TIndentStyle{false, best == 0 ? 4 : best};
}

std::optional<TIndentStyle> IndentStyleOfSetting(TMyAppSettings& aSettings) {
  const TDbValue value = aSettings.ReadValue(kKeyBeautifyIndent);
  std::int64_t setting = 0;
  if (const auto* number = std::get_if<std::int64_t>(&value)) {
    setting = *number;
  } else if (const auto* small = std::get_if<std::int32_t>(&value)) {
    setting = *small;
  }
  if (setting == -1) {
    return TIndentStyle{true, 4};
  }
  if (setting >= 1 && setting <= kMaxStep) {
    return TIndentStyle{false, static_cast<int>(setting)};
  }
  return std::nullopt;
}

std::size_t SameCodePosition(std::string_view aOld, std::size_t aOldPos, std::string_view aNew) {
  std::size_t code = 0;
  for (std::size_t at = 0; at < aOldPos && at < aOld.size(); ++at) {
    code += IsBlank(aOld[at]) ? 0 : 1;
  }
  std::size_t at = 0;
  for (; at < aNew.size() && code > 0; ++at) {
    code -= IsBlank(aNew[at]) ? 0 : 1;
  }
  // A caret in front of code stays in front of it, past the white space put before it.
  if (aOldPos < aOld.size() && !IsBlank(aOld[aOldPos])) {
    while (at < aNew.size() && IsBlank(aNew[at])) {
      ++at;
    }
  }
  return at;
}

}  // namespace tesselo
