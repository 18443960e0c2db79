/*
 * Checks how history file names, folders and URLs become rich-text markup. With no filter, the
 * less telling parts are grey. With a filter, matches are bold regardless of case and take the
 * place of the grey. The text is escaped as markup is added.
 */
#include "core/startpage/history_markup.h"

#include <gtest/gtest.h>

namespace tesselo {
namespace {

TEST(HistoryMarkup, WithoutFilterExtensionAndLeadingFoldersAreGrey) {
  // Only the part from the last dot on is grey. A name with no dot, or with its only dot at the
  // very start as in ".bashrc", stays plain.
  EXPECT_EQ(MarkupHistoryFileName("index.html", ""), "index<font color=#808080>.html</font>");
  EXPECT_EQ(MarkupHistoryFileName("Makefile", ""), "Makefile");
  EXPECT_EQ(MarkupHistoryFileName(".bashrc", ""), ".bashrc");
  EXPECT_EQ(MarkupHistoryFolder("/home/me/site", ""), "<font color=#808080>/home/me/</font>site");
  EXPECT_EQ(MarkupHistoryFolder("C:\\web\\site", ""), "<font color=#808080>C:\\web\\</font>site");
}

TEST(HistoryMarkup, FilterMatchesAreBoldIgnoringCaseAndReplaceTheGrey) {
  EXPECT_EQ(MarkupHistoryFileName("main.CSS", ".css"), "main<b>.CSS</b>");
  // Adjacent matches fall into one bold run, so both ".css" pieces share a single <b>.
  EXPECT_EQ(MarkupHistoryFileName("a.css.css", ".css"), "a<b>.css.css</b>");
  EXPECT_EQ(MarkupHistoryFolder("/x/css/y", "css"), "/x/<b>css</b>/y");
  EXPECT_EQ(MarkupHistoryFileName("abc", "zz"), "abc");
}

TEST(HistoryMarkup, UrlIsGreyButItsHost) {
  EXPECT_EQ(MarkupHistoryUrl("https://www.example.com/a.css", ""),
            "<font color=#808080>https://</font>www.example.com"
            "<font color=#808080>/a.css</font>");
  // The scheme and the user part before the host are grey, and so are the port and path after it.
  // A match inside the host keeps the case it has in the URL.
  EXPECT_EQ(
      MarkupHistoryUrl("http://u@Example.com:80/", "example"),
      "<font color=#808080>http://u@</font><b>Example</b>.com<font color=#808080>:80/</font>");
}

TEST(HistoryMarkup, TextIsEscaped) {
  EXPECT_EQ(MarkupHistoryFileName("<b>&.html", ""),
            "&lt;b&gt;&amp;<font color=#808080>.html</font>");
  // The filter "<b" finds the literal characters, and the matched part comes out escaped inside
  // the bold run.
  EXPECT_EQ(MarkupHistoryFileName("a<b>.css", "<b"), "a<b>&lt;b</b>&gt;.css");
}

}  // namespace
}  // namespace tesselo
