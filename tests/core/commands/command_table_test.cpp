#include "core/commands/command_table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "core/commands/menu_search.h"
#include "core/commands/shortcut_text.h"

namespace tesselo {
namespace {

// Every command is reachable by a unique name, and a key runs at most one command.
TEST(CommandTable, NamesAreUniqueAndNoTwoCommandsShareAShortcut) {
  std::set<std::string_view> names;
  std::map<std::pair<unsigned, std::string>, std::string_view> keys;
  for (const TCmdEntry& cmd : AppCommandTable()) {
    EXPECT_TRUE(names.insert(cmd.Name).second) << "duplicate command name " << cmd.Name;
    EXPECT_FALSE(cmd.Caption.empty()) << cmd.Name;
    EXPECT_TRUE(cmd.Shortcut.empty() || cmd.DisplayOnlyShortcut.empty())
        << cmd.Name << " has a real and a display-only shortcut";
    if (cmd.Shortcut.empty()) {
      continue;
    }
    const std::optional<TShortcutKeys> parsed = ParseShortcut(cmd.Shortcut);
    ASSERT_TRUE(parsed) << cmd.Name << ": " << cmd.Shortcut;
    const auto [it, inserted] = keys.emplace(std::pair{parsed->Modifiers, parsed->Key}, cmd.Name);
    EXPECT_TRUE(inserted) << cmd.Shortcut << " runs both " << it->second << " and " << cmd.Name;
  }
  EXPECT_EQ(names.size(), 79u);
}

TEST(CommandTable, CategoriesComeInBuildOrder) {
  std::vector<std::string_view> order;
  for (const TCmdEntry& cmd : AppCommandTable()) {
    if (order.empty() || order.back() != cmd.Category) {
      order.push_back(cmd.Category);
    }
  }
  const std::vector<std::string_view> expected = {"File",   "Find", "View",  "Web Preview",
                                                  "Delete", "Edit", "New",   "Help",
                                                  "Goto",   "HTML", "Select"};
  EXPECT_EQ(order, expected);
}

TEST(ShortcutText, ParsesModifiersInAnyOrderAndTheKeypad) {
  struct Case {
    const char* text;
    std::optional<TShortcutKeys> keys;
    const char* display;
  };
  using K = TShortcutKeys;
  const Case cases[] = {
      {"Ctrl+S", K{K::kCtrl, "S"}, "Ctrl + S"},
      {"ctrl+s", K{K::kCtrl, "S"}, "Ctrl + S"},
      {"Shift+Alt+O", K{K::kShift | K::kAlt, "O"}, "Shift + Alt + O"},
      {"Alt+Shift+O", K{K::kShift | K::kAlt, "O"}, "Shift + Alt + O"},
      {"Ctrl+Shift+Num +", K{K::kCtrl | K::kShift | K::kKeypad, "+"}, "Ctrl + Shift + Num +"},
      {"Ctrl++", K{K::kCtrl, "+"}, "Ctrl + +"},
      {"F11", K{0, "F11"}, "F11"},
      {"Shift+Home", K{K::kShift, "Home"}, "Shift + Home"},
      {"", std::nullopt, ""},
      {"Ctrl+", std::nullopt, ""},
      {"Ctrl+Ctrl+S", std::nullopt, ""},
      {"Ctrl + S", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseShortcut(c.text), c.keys) << c.text;
    EXPECT_EQ(ShortcutDisplayText(c.text), c.display) << c.text;
  }
}

TEST(MenuSearch, FirstMatchAnywhereIgnoringCaseIsBold) {
  struct Case {
    const char* caption;
    const char* search;
    std::optional<std::string> markup;
  };
  const Case cases[] = {
      {"Save File", "save", "<b>Save</b> File"},
      {"Save As...", "SAVE", "<b>Save</b> As..."},
      {"Close File/Tab", "file", "Close <b>File</b>/Tab"},
      {"Fold/Unfold All Code Blocks", "fold", "<b>Fold</b>/Unfold All Code Blocks"},
      {"Zoom Editor In", "tor i", "Zoom Edi<b>tor I</b>n"},
      {"Undo", "", "Undo"},
      {"Undo", "redo", std::nullopt},
      {"A<B & C", "b", "A&lt;<b>B</b> &amp; C"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HighlightCaptionMatch(c.caption, c.search), c.markup)
        << c.caption << " / " << c.search;
  }
}

TEST(MenuSearch, HitsKeepTheListOrder) {
  const std::vector<std::string> captions = {"Save As...", "Redo", "Save File", "Undo"};
  const std::vector<TMenuSearchHit> hits = SearchMenuCaptions(captions, "sa");
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].Index, 0u);
  EXPECT_EQ(hits[1].Index, 2u);
  EXPECT_EQ(SearchMenuCaptions(captions, "").size(), captions.size());
}

}  // namespace
}  // namespace tesselo
