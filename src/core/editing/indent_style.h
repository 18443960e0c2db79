#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "core/settings/app_settings.h"

namespace tesselo {

// How a text indents its lines: with tabs, or with Size spaces a level.
struct TIndentStyle {
  bool UseTabs = false;
  int Size = 4;

  bool operator==(const TIndentStyle&) const = default;
};

// The indentation a text already uses, so that reformatting it keeps the author's style: tabs
// when more indented lines begin with a tab than with a space, else the step by which the
// indentation of neighbouring lines most often grows (2, 4, ...). None when no line is indented.
std::optional<TIndentStyle> DetectIndentStyle(std::string_view aText);

// The indentation beautified code gets, when the user chose one: a number of spaces, or -1 for
// tabs; 0 or nothing leaves it to each file (DetectIndentStyle).
inline constexpr std::string_view kKeyBeautifyIndent = "BeautifyIndent";
std::optional<TIndentStyle> IndentStyleOfSetting(TMyAppSettings& aSettings);

// Where, in aNew, the caret at byte aOldPos of aOld belongs when aNew is aOld with only its
// white space changed: after as many characters that are not white space as stood before it,
// and in front of the next one when it stood in front of one.
std::size_t SameCodePosition(std::string_view aOld, std::size_t aOldPos, std::string_view aNew);

}  // namespace tesselo
