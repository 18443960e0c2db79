#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tesselo {

// A keyboard shortcut as written in the command table: modifiers "Ctrl+", "Shift+", "Alt+" in
// any order, an optional "Num " for a key of the numeric keypad, then the key's name ("S",
// "F11", "Home", "+").
struct TShortcutKeys {
  enum : unsigned { kShift = 1, kCtrl = 2, kAlt = 4, kKeypad = 8 };
  unsigned Modifiers = 0;
  std::string Key;  // letters upper-case, as written otherwise

  bool operator==(const TShortcutKeys&) const = default;
};

// Nothing for an empty text, a text without a key, or a key repeated after it.
std::optional<TShortcutKeys> ParseShortcut(std::string_view aText);

// The text the menu shows for a shortcut: "Ctrl + Shift + K", "Ctrl + Shift + Num +"; the same
// style as the texts of keys the editor handles itself. Empty for a text that does not parse.
std::string ShortcutDisplayText(std::string_view aText);

}  // namespace tesselo
