/*
 * Parses shortcut texts such as "Ctrl+Shift+K" or "Ctrl+Num +" into a modifier bit set and a key
 * name, and prints a parsed shortcut back as menu text. ParseShortcut strips modifier prefixes
 * from the front, then an optional keypad prefix, and then checks that what remains is one key.
 * ShortcutDisplayText parses first and always prints the modifiers as Ctrl, Shift, Alt, whatever
 * order they were written in.
 */
#include "core/commands/shortcut_text.h"

#include <array>
#include <utility>

#include "core/common/string_utils.h"

namespace tesselo {

namespace {

constexpr std::array<std::pair<std::string_view, unsigned>, 3> kModifierPrefixes = {{
    {"Ctrl+", TShortcutKeys::kCtrl},
    {"Shift+", TShortcutKeys::kShift},
    {"Alt+", TShortcutKeys::kAlt},
}};

bool StartsWithIgnoreCase(std::string_view aText, std::string_view aPrefix) {
  return aText.size() >= aPrefix.size() &&
         EqualsIgnoreAsciiCase(aText.substr(0, aPrefix.size()), aPrefix);
}

}  // namespace

std::optional<TShortcutKeys> ParseShortcut(std::string_view aText) {
  TShortcutKeys keys;
  // Modifiers are taken from the front one by one, so the key itself may be "+".
  for (bool found = true; found;) {
    // Passes over the table repeat until one strips nothing, so the modifiers may come in any
    // order.
    found = false;
    for (const auto& [prefix, bit] : kModifierPrefixes) {
      // The text must be longer than the prefix: "Ctrl++" keeps "+" as its key, while "Ctrl+"
      // alone is left whole and then fails the '+' check below.
      if (aText.size() > prefix.size() && StartsWithIgnoreCase(aText, prefix)) {
        // A modifier written twice, as in "Ctrl+ctrl+S", rejects the whole text.
        if ((keys.Modifiers & bit) != 0) {
          return std::nullopt;
        }
        keys.Modifiers |= bit;
        aText.remove_prefix(prefix.size());
        found = true;
      }
    }
  }
  // "Num " counts only with a key after it; "Num " alone keeps its space and is rejected below.
  if (StartsWithIgnoreCase(aText, "Num ") && aText.size() > 4) {
    keys.Modifiers |= TShortcutKeys::kKeypad;
    aText.remove_prefix(4);
  }
  // A key is one character (which may be "+") or a name such as "F11" or "Home".
  if (aText.empty() || aText.find(' ') != std::string_view::npos ||
      (aText.size() > 1 && aText.find('+') != std::string_view::npos)) {
    return std::nullopt;
  }
  // Only a single lower-case ASCII letter is upper-cased, so "s" becomes "S" but "home" stays
  // "home".
  keys.Key = aText.size() == 1 && aText[0] >= 'a' && aText[0] <= 'z'
                 ? std::string(1, static_cast<char>(aText[0] - 'a' + 'A'))
                 : std::string(aText);
  return keys;
}

std::string ShortcutDisplayText(std::string_view aText) {
  const std::optional<TShortcutKeys> keys = ParseShortcut(aText);
  if (!keys) {
    return {};
  }
  std::string text;
  // Parts are joined with " + ", so "ctrl+num +" prints as "Ctrl + Num +".
  const auto add = [&text](std::string_view aPart) {
    if (!text.empty()) {
      text += " + ";
    }
    text += aPart;
  };
  if ((keys->Modifiers & TShortcutKeys::kCtrl) != 0) {
    add("Ctrl");
  }
  if ((keys->Modifiers & TShortcutKeys::kShift) != 0) {
    add("Shift");
  }
  if ((keys->Modifiers & TShortcutKeys::kAlt) != 0) {
    add("Alt");
  }
  add((keys->Modifiers & TShortcutKeys::kKeypad) != 0 ? "Num " + keys->Key : keys->Key);
  return text;
}

}  // namespace tesselo
