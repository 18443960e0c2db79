#pragma once

#include <span>
#include <string_view>

namespace tesselo {

// One user-level command as the menu and the keyboard see it. What the command runs is bound to
// its name by the program; everything here is data, so the table can be checked without a window.
struct TCmdEntry {
  std::string_view Name;      // stable; other parts of the program run commands by it
  std::string_view Category;  // menu category
  std::string_view Caption;   // shown in the menu, searched and sorted
  // "Ctrl+Shift+K" style (see ParseShortcut); empty when the command has no key of its own.
  std::string_view Shortcut;
  // Shown in the menu for keys the editor handles itself ("Ctrl + Z"); such a command has no
  // Shortcut.
  std::string_view DisplayOnlyShortcut;
};

// Every command of the program, grouped by category in the order the list is built: File, Find,
// View, Web Preview, Delete, Edit, New, Help, Goto, HTML, Select.
std::span<const TCmdEntry> AppCommandTable();

}  // namespace tesselo
