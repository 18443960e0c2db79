/*
 * Tests two helpers for reformatting. DetectIndentStyle guesses from a text whether it indents
 * with tabs or spaces, and how wide each step is. SameCodePosition maps an offset in the text
 * before reformatting to the same code in the text after it, so the caret stays put.
 */
#include "core/editing/indent_style.h"

#include <gtest/gtest.h>

#include <string>

namespace tesselo {
namespace {

TEST(IndentStyle, FollowsTheText) {
  struct TCase {
    const char* Name;
    std::string Text;
    std::optional<TIndentStyle> Style;
  };
  // Flat text gives no style. Tab-indented text is expected as width 4. In "mostly tabs", two tab
  // lines outweigh one two-space line. In "crlf", steps of 3 and 6 spaces give width 3, so "\r" is
  // not counted as indentation.
  const TCase cases[] = {
      {"flat", "<p>a</p>\n<p>b</p>\n", std::nullopt},
      {"tabs", "<ul>\n\t<li>\n\t\t<a>\n\t</li>\n</ul>\n", TIndentStyle{true, 4}},
      {"two spaces", "<ul>\n  <li>\n    <a>\n  </li>\n</ul>\n", TIndentStyle{false, 2}},
      {"four spaces", "a {\n    color: red;\n    b {\n        x: 1;\n    }\n}\n",
       TIndentStyle{false, 4}},
      // Block comments' " *" and blank lines are no indentation.
      {"comment", "/**\n * doc\n */\nif (a) {\n    b();\n\n    c();\n}\n", TIndentStyle{false, 4}},
      {"mostly tabs", "a\n\tb\n\tc\n  d\n", TIndentStyle{true, 4}},
      {"crlf", "a\r\n   b\r\n      c\r\n", TIndentStyle{false, 3}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(DetectIndentStyle(c.Text), c.Style) << c.Name;
  }
}

TEST(IndentStyle, TheCaretStaysOnTheSameCode) {
  const std::string before = "<ul><li>x</li></ul>";
  const std::string after = "<ul>\n    <li>x</li>\n</ul>\n";
  EXPECT_EQ(SameCodePosition(before, 0, after), 0U);
  EXPECT_EQ(after.substr(SameCodePosition(before, before.find("<li>"), after), 4), "<li>");
  EXPECT_EQ(after.substr(SameCodePosition(before, before.find("x"), after), 1), "x");
  // The end of before maps to just past the closing "</ul>" in after, which is ahead of its
  // trailing newline.
  EXPECT_EQ(SameCodePosition(before, before.size(), after), after.find("</ul>") + 5);
}

}  // namespace
}  // namespace tesselo
