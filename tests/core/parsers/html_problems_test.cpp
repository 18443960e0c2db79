/*
 * Tests CheckHtmlMarkup, the checker that returns each markup problem with a code, a kind,
 * code-point offsets and a line and column. StructureOf runs it with syntax problems off and turns
 * each result into its code and the slice of text it covers. A table of small pages is then
 * compared with the expected problems index by index, so both the number and the order of the
 * problems must match. Further tests check how places are counted across characters of several
 * bytes and CR LF, that the options drop whole kinds of problem, and that damaged bytes do not
 * shift later offsets.
 */
#include "core/parsers/html_problems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tesselo {
namespace {

// One expected problem of a table case, matched by position in the list against what StructureOf
// returns.
struct TExpected {
  std::string Code;
  std::string Text;  // the characters the problem covers; empty at the end of the text
};

// The structure and page problems of aHtml (the tokenizer's are checked against parse5), each as
// its code and the text it covers.
std::vector<TExpected> StructureOf(const std::string& aHtml) {
  // Kept in the order CheckHtmlMarkup reports them; the table relies on that order.
  std::vector<TExpected> found;
  // Turning syntax off leaves only structure and page problems. A problem at the end of the text
  // has Start equal to the text's size, so substr gives the empty Text that the table expects.
  for (const auto& problem : CheckHtmlMarkup(aHtml, {.Syntax = false})) {
    // The cases are ASCII, so code points are bytes.
    found.push_back({std::string(problem.Code),
                     aHtml.substr(static_cast<std::size_t>(problem.Start),
                                  static_cast<std::size_t>(problem.End - problem.Start))});
  }
  return found;
}

// A named page and the problems it must produce, in order; Name labels every failure message.
struct TCase {
  const char* Name;
  const char* Html;
  std::vector<TExpected> Expected;
};

// Written from the tree-construction rules: where the browser repairs the page, and what it
// accepts without a word.
TEST(HtmlProblems, StructureTable) {
  const std::string doc = "<!DOCTYPE html>";
  // The one case with bytes outside ASCII expects no problems, so no offsets are ever cut from it.
  const std::vector<TCase> cases = {
      {"clean page",
       "<!DOCTYPE html><html><head><title>t</title></head><body><p>x</p></body></html>",
       {}},
      {"missing doctype before the first tag",
       "\n<!-- c -->\n<p>x</p>",
       {{"missing-doctype", "<p>"}}},
      {"missing doctype before text", " text", {{"missing-doctype", "text"}}},
      {"missing doctype in an empty page", "", {{"missing-doctype", ""}}},
      {"legacy doctype",
       "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\"><p>x</p>",
       {{"non-conforming-doctype", "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\">"}}},
      {"second doctype",
       "<!DOCTYPE html><p>x<!doctype html>",
       {{"misplaced-doctype", "<!doctype html>"}}},
      {"stray end tag",
       "<!DOCTYPE html><p>x</div>",
       {{"end-tag-without-matching-open-element", "</div>"}}},
      {"end tag closes open children",
       "<!DOCTYPE html><div><span>x</div>",
       {{"closing-of-element-with-open-child-elements", "</div>"}}},
      {"a paragraph's end tag may be left out before a block end tag",
       "<!DOCTYPE html><div><p>x</div>",
       {}},
      {"a paragraph ends before a block, leaving its </p> stray",
       "<!DOCTYPE html><p>x<div>y</div></p>",
       {{"p-closed-by-block", "<div>"}, {"end-tag-without-matching-open-element", "</p>"}}},
      {"paragraphs and list items without end tags",
       "<!DOCTYPE html><p>a<p>b<ul><li>1<li>2</ul>",
       {}},
      {"misnested formatting elements",
       "<!DOCTYPE html><b><i>x</b>y</i>",
       {{"misnested-formatting-element", "</b>"}}},
      {"formatting element closed after its block",
       "<!DOCTYPE html><div><b>x</div></b>",
       {{"closing-of-element-with-open-child-elements", "</div>"},
        {"end-tag-without-matching-open-element", "</b>"}}},
      {"link across a block",
       "<!DOCTYPE html><a href=x><div>y</a></div>",
       {{"misnested-formatting-element", "</a>"}}},
      {"link inside a link",
       "<!DOCTYPE html><a href=x>1<a href=y>2</a>",
       {{"a-in-a", "<a href=y>"}}},
      {"text foster-parented out of a table",
       "<!DOCTYPE html><table>oops<tr><td>x</td></tr></table>",
       {{"foster-parented-content", "oops"}}},
      {"element foster-parented out of a table",
       "<!DOCTYPE html><table><div>x</div><tr><td>y</table>",
       {{"foster-parented-content", "<div>"}}},
      {"cells and rows end one another; white space in tables is fine",
       "<!DOCTYPE html><table>\n <tr><td>a<td>b\n <tr><th>c</table>",
       {}},
      {"cell outside a row of a table",
       "<!DOCTYPE html><td>x</td>",
       {{"table-part-outside-table", "<td>"}, {"end-tag-without-matching-open-element", "</td>"}}},
      {"rows and cells on their own in a template",
       "<!DOCTYPE html><template><tr><td>x</td></tr></template>",
       {}},
      {"self-closing syntax on a non-void element",
       "<!DOCTYPE html><div/>x</div><br/><svg><path/></svg>",
       {{"non-void-html-element-start-tag-with-trailing-solidus", "<div/>"}}},
      {"unclosed element at the end",
       "<!DOCTYPE html><div>x",
       {{"open-elements-left-after-eof", "<div>"}}},
      {"text-only element at the end",
       "<!DOCTYPE html><title>x",
       {{"eof-in-element-that-can-contain-only-text", ""}}},
      {"markup inside script and textarea is text",
       "<!DOCTYPE html><script></div></script><textarea></p></textarea>",
       {}},
      {"end tag br", "<!DOCTYPE html><p>x</br>", {{"end-tag-br", "</br>"}}},
      {"heading closed by another heading's end tag",
       "<!DOCTYPE html><h1>a</h2>",
       {{"mismatched-heading-end-tag", "</h2>"}}},
      {"content after the body",
       "<!DOCTYPE html><body>x</body></html>\n<!-- ok -->\n<script></script>",
       {{"content-after-body", "<script>"}}},
      {"formatting inside an object is not reopened after it",
       "<!DOCTYPE html><object><b>x</object>y</b>",
       {{"closing-of-element-with-open-child-elements", "</object>"},
        {"end-tag-without-matching-open-element", "</b>"}}},
      {"nested headings", "<!DOCTYPE html><h1>a<h2>b</h2>", {{"heading-in-heading", "<h2>"}}},
      {"HTML element inside SVG ends it",
       "<!DOCTYPE html><svg><g><p>x</p>",
       {{"html-element-in-foreign-content", "<p>"}}},
      {"SVG foreign object holds HTML",
       "<!DOCTYPE html><svg><foreignObject><p>x</p></foreignObject></svg>",
       {}},
      {"duplicate id and a picture without alt",
       "<!DOCTYPE html><p id=a>1</p><p id=\"a\">2</p><img src=x.png>",
       {{"duplicate-id", "a"}, {"img-missing-alt", "<img src=x.png>"}}},
      {"links and labels name ids that are there, also later or percent-encoded",
       "<!DOCTYPE html><a href=\"#b\">1</a><a href=\"#caf%C3%A9\">2</a><a href=#top>3</a>"
       "<a href=#old>4</a><label for=q>Q</label><input id=q><h2 id=b>B</h2><p id=\"caf\xC3\xA9\">"
       "<a name=old></a>",
       {}},
      {"a link to a missing id and a label for a missing control",
       "<!DOCTYPE html><a href=\"#nowhere\">x</a><label for=\"q\">Q</label><input name=q>",
       {{"fragment-without-target", "#nowhere"}, {"label-for-without-control", "q"}}},
      {"empty alt is allowed", "<!DOCTYPE html><img src=x.png alt=\"\">", {}},
  };
  // Each case is checked separately, so a failure names the page it came from.
  for (const auto& c : cases) {
    const auto found = StructureOf(c.Html);
    // ASSERT stops before the loop below could index Expected past its end when the counts differ.
    ASSERT_EQ(found.size(), c.Expected.size()) << c.Name;
    for (std::size_t i = 0; i < found.size(); ++i) {
      // Code and Text are compared one by one, so a wrong code at the right place and a right code
      // at the wrong place are told apart.
      EXPECT_EQ(found[i].Code, c.Expected[i].Code) << c.Name;
      EXPECT_EQ(found[i].Text, c.Expected[i].Text) << c.Name;
    }
  }
  (void)doc;
}

// Lines, columns and offsets count code points, and CR LF is one line break.
TEST(HtmlProblems, PlacesCountCodePointsAndLines) {
  // Code points: the doctype takes 0 to 14, CR LF 15 and 16, "<p>" 17 to 19, the two-byte é is 20
  // and the four-byte emoji is 21, so "</div>" covers 22 to 28.
  const std::string html = "<!DOCTYPE html>\r\n<p>\xC3\xA9\xF0\x9F\x98\x80</div>\r\n\r\n</span>";
  const auto problems = CheckHtmlMarkup(html);
  ASSERT_EQ(problems.size(), 2u);  // the <p> may stay open
  EXPECT_EQ(problems[0].Code, "end-tag-without-matching-open-element");
  EXPECT_EQ(problems[0].Start, 22);  // 15 + CR LF + "<p>" + two characters
  EXPECT_EQ(problems[0].End, 28);
  EXPECT_EQ(problems[0].Line, 2);
  EXPECT_EQ(problems[0].Column, 6);
  EXPECT_EQ(problems[1].Line, 4);
  EXPECT_EQ(problems[1].Column, 1);
  EXPECT_EQ(problems[1].Start, 32);
}

TEST(HtmlProblems, OptionsTurnKindsOff) {
  const std::string html = "<p id=a id=b>&foo;</div><p id=a><img>";
  // With Syntax and Page off, whatever CheckHtmlMarkup still reports must be of the structure
  // kind.
  for (const auto& problem : CheckHtmlMarkup(html, {.Syntax = false, .Page = false})) {
    EXPECT_EQ(problem.Kind, TNuProblemKind::Structure) << problem.Code;
  }
  // Only the page kind is left: the second id=a gives duplicate-id and the img without alt gives
  // img-missing-alt, in the order they appear in the text.
  const auto page = CheckHtmlMarkup(html, {.Syntax = false, .Structure = false});
  ASSERT_EQ(page.size(), 2u);
  EXPECT_EQ(page[0].Code, "duplicate-id");
  EXPECT_EQ(page[1].Code, "img-missing-alt");
}

// Damaged bytes, NUL and a lone "<" at the end neither crash nor shift later places.
TEST(HtmlProblems, DamagedInput) {
  // The length 20 takes the 18 bytes of markup plus \xFF and \xC3. The NUL is appended on its own
  // because a NUL inside the literal would end it.
  const std::string html =
      std::string("<!DOCTYPE html><p>\xFF\xC3", 20) + std::string(1, '\0') + "</div><";
  const auto problems = CheckHtmlMarkup(html);
  bool stray = false;
  for (const auto& problem : problems) {
    if (problem.Code == "end-tag-without-matching-open-element") {
      stray = true;
      // Code points: 0 to 17 are the markup, \xFF is 18, \xC3 is 19, the NUL is 20, so "</div>"
      // starts at 21.
      EXPECT_EQ(problem.Start, 21);  // two damaged bytes count one each
    }
  }
  EXPECT_TRUE(stray);
  // The lone "<" at the very end produces the last problem reported.
  EXPECT_EQ(problems.back().Code, "eof-before-tag-name");
}

}  // namespace
}  // namespace tesselo
