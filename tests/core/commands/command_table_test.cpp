/*
 * GoogleTest checks of the command table and of the menu search over command captions. The table
 * tests walk AppCommandTable, checking names, captions and shortcuts, and the order in which
 * categories appear. The shortcut tests check parsing and display text. The menu-search tests use
 * tables of cases to check how a search text matches a caption, which parts are bolded with HTML
 * escaping, and how hits are ordered.
 */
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
  // Keyed by parsed modifier bits and key, so "Ctrl+S" and "ctrl+s" would collide, since they
  // parse alike.
  std::map<std::pair<unsigned, std::string>, std::string_view> keys;
  for (const TCmdEntry& cmd : AppCommandTable()) {
    EXPECT_TRUE(names.insert(cmd.Name).second) << "duplicate command name " << cmd.Name;
    EXPECT_FALSE(cmd.Caption.empty()) << cmd.Name;
    // A command may have a real shortcut or a display-only one, never both; display-only ones are
    // neither parsed nor checked for clashes.
    EXPECT_TRUE(cmd.Shortcut.empty() || cmd.DisplayOnlyShortcut.empty())
        << cmd.Name << " has a real and a display-only shortcut";
    if (cmd.Shortcut.empty()) {
      continue;
    }
    const std::optional<TShortcutKeys> parsed = ParseShortcut(cmd.Shortcut);
    // ASSERT ends the test at the first unparsable shortcut, because parsed is dereferenced on the
    // next line.
    ASSERT_TRUE(parsed) << cmd.Name << ": " << cmd.Shortcut;
    const auto [it, inserted] = keys.emplace(std::pair{parsed->Modifiers, parsed->Key}, cmd.Name);
    EXPECT_TRUE(inserted) << cmd.Shortcut << " runs both " << it->second << " and " << cmd.Name;
  }
  // Adding or removing a command means changing this count.
  EXPECT_EQ(names.size(), 80u);
}

// A category is recorded each time it changes, so a category split into two runs appears twice and
// fails the comparison.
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
  // Modifiers are accepted in any order and case and are shown in a fixed order, Shift before Alt.
  // In "Ctrl++" the second plus is the key, and "Num " sets the keypad bit. An empty key, a
  // repeated modifier or spaces around the plus fail to parse, and the display text is then empty.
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
  // Only the first occurrence, found ignoring case, is bolded, and the caption keeps its own case.
  // An empty search gives the caption unmarked, no match gives nullopt, and < and & are escaped.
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
  // "sa" matches only Save As... and Save File, reported as indices 0 then 2 in caption order; an
  // empty search returns every caption.
  const std::vector<TMenuSearchHit> hits = SearchMenuCaptions(captions, "sa");
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].Index, 0u);
  EXPECT_EQ(hits[1].Index, 2u);
  EXPECT_EQ(SearchMenuCaptions(captions, "").size(), captions.size());
}

TEST(MenuSearch, LooseMatchesByWordsInAnyOrderAndByInitials) {
  struct Case {
    const char* caption;
    const char* search;
    std::optional<TMenuMatchKind> kind;
    const char* markup;
  };
  using K = TMenuMatchKind;
  // mmPiece is one contiguous run. In mmWords each search word needs its own place, in any order,
  // and the longest word is placed first, so "a save" bolds Save and then the A of As, while "re
  // re" fails. In mmInitials the characters must match word starts in order, digits too, as edz1
  // in Editor Default Zoom (100%).
  const Case cases[] = {
      {"Close File/Tab", "file close", K::mmWords, "<b>Close</b> <b>File</b>/Tab"},
      {"Close File/Tab", "TAB  file", K::mmWords, "Close <b>File</b>/<b>Tab</b>"},
      {"Toggle Word Wrap", "word wr", K::mmPiece, "Toggle <b>Word Wr</b>ap"},
      // Each word needs a place of its own; the longer is placed first.
      {"Save As...", "a save", K::mmWords, "<b>Save</b> <b>A</b>s..."},
      {"Undo", "do un", K::mmWords, "<b>Un</b><b>do</b>"},
      {"Redo", "re re", std::nullopt, ""},
      {"Toggle Word Wrap", "tww", K::mmInitials, "<b>T</b>oggle <b>W</b>ord <b>W</b>rap"},
      {"Close File/Tab", "cft", K::mmInitials, "<b>C</b>lose <b>F</b>ile/<b>T</b>ab"},
      {"Editor Default Zoom (100%)", "edz1", K::mmInitials,
       "<b>E</b>ditor <b>D</b>efault <b>Z</b>oom (<b>1</b>00%)"},
      // Initials keep their order and start words only.
      {"Toggle Word Wrap", "wt", std::nullopt, ""},
      {"Toggle Word Wrap", "tow", std::nullopt, ""},
      {"A<B & C", "a c", K::mmWords, "<b>A</b>&lt;B &amp; <b>C</b>"},
  };
  for (const Case& c : cases) {
    const std::optional<TMenuMatch> match = MatchMenuCaption(c.caption, c.search);
    // ASSERT because match is dereferenced below.
    ASSERT_EQ(match.has_value(), c.kind.has_value()) << c.caption << " / " << c.search;
    if (match) {
      EXPECT_EQ(match->Kind, *c.kind) << c.caption << " / " << c.search;
      EXPECT_EQ(match->Highlighted, c.markup) << c.caption << " / " << c.search;
    }
  }
}

// Recently used commands come first, most recent first; then whole pieces, words, initials.
TEST(MenuSearch, RecentFirstThenByHowTheyMatched) {
  const std::vector<std::string> captions = {"Save File", "Select All", "File Save", "Fold All",
                                             "Save As..."};
  const auto order = [&](std::string_view aSearch, std::vector<std::size_t> aRecent) {
    std::vector<std::size_t> indices;
    for (const TMenuSearchHit& hit : SearchMenuCaptions(captions, aSearch, aRecent)) {
      indices.push_back(hit.Index);
    }
    return indices;
  };
  // "save file" gives Save File by its whole piece, then File Save by words; "file save" reverses
  // them. For "sa" the pieces 0, 2 and 4 come first, then Select All (1) by initials. With recents
  // {1, 4}, those lead in the given order. An empty search lists recent 3 first and then the rest,
  // and no match returns nothing even with recents.
  EXPECT_EQ(order("save file", {}), (std::vector<std::size_t>{0, 2}));
  EXPECT_EQ(order("file save", {}), (std::vector<std::size_t>{2, 0}));
  EXPECT_EQ(order("sa", {}), (std::vector<std::size_t>{0, 2, 4, 1}));
  EXPECT_EQ(order("sa", {1, 4}), (std::vector<std::size_t>{1, 4, 0, 2}));
  EXPECT_EQ(order("", {3}), (std::vector<std::size_t>{3, 0, 1, 2, 4}));
  EXPECT_TRUE(order("zz", {3}).empty());
}

}  // namespace
}  // namespace tesselo
