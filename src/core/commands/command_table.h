#pragma once

#include <span>
#include <string_view>

namespace tesselo {

// Where a command acts, which decides where its key is taken. A window command (tabs, files,
// the preview, new documents) runs from anywhere in the main window; an editor command acts on
// the text or the view of the active editor and runs only while the keyboard is in that editor
// (or in its frame's toolbar and navigation pane), so a key typed in another window, a text box
// or the previewed page never changes the editor behind it.
enum class TCmdTarget { ctWindow, ctEditor };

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
  TCmdTarget Target = TCmdTarget::ctWindow;
};

// Every command of the program, grouped by category in the order the list is built: File, Find,
// View, Web Preview, Delete, Edit, New, Help, Goto, HTML, Select.
std::span<const TCmdEntry> AppCommandTable();

}  // namespace tesselo
