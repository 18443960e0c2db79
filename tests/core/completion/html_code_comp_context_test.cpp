#include "core/completion/html_code_comp_context.h"

#include <gtest/gtest.h>

#include "caret_fixture.h"
#include "core/parsers/html_parser.h"

namespace tesselo {
namespace {

// Parses the document as the editor does and asks for the context at the caret.
std::string HtmlContext(std::string_view aFixture) {
  const test::TCaretText input = test::SplitCaret(aFixture);
  TNuHtmlNodeList nodes;
  std::string pageCopy;
  TMyHtmlParser::ParseHtml("page.html", input.Text, pageCopy, {.NodeList = &nodes});
  TCodeCompContext context;
  if (!THtmlCodeCompContextParser::Inst().ParseCodeCompleteContext(context, input.Caret + 1,
                                                                   input.Text, nodes)) {
    return "false";
  }
  return test::Describe(context);
}

TEST(HtmlCodeCompContext, ClassifiesTheCaret) {
  struct TCase {
    const char* fixture;
    const char* context;
  };
  const TCase cases[] = {
      // A line holding a just-typed '<' between two tags.
      {"<p>a</p>\n<|\n<p>b</p>", "cttHtmlStartTagName token= match= 11-11 parent= term= valid"},
      {"<p>a</p>\n  <|  \n<p>b</p>", "cttHtmlStartTagName token= match= 13-13 parent= term= valid"},
      // After other text on the line the '<' is part of a longer text and offers nothing.
      {"<p>a</p> x <|\n<p>b</p>", "false"},
      // An escaped bracket is no tag being begun.
      {"<p>a</p>\n&lt;|\n<p>b</p>", "false"},
      {"<di|", "cttHtmlStartTagName token=di match=di 2-3 parent= term= valid"},
      {"<body>\n<d|i\n</body>", "cttHtmlStartTagName token=di match=d 9-10 parent= term= valid"},
      {"<div cla|ss=\"x\">",
       "cttHtmlTagAttrName token=class match=cla 6-10 parent=div term== valid"},
      {"<div |>", "cttHtmlTagAttrName token= match= 6-6 parent=div term== valid"},
      {"<body>\n<div |\n</body>", "cttHtmlTagAttrName token= match= 13-13 parent=div term== valid"},
      {"<a href=|>", "cttUnknown token= match= 9-9 parent= term= invalid"},
      {"<a href=\"ab|c\">",
       "cttHtmlTagAttrValue token=abc match=ab 10-12 parent=href term=\" valid"},
      {"<a title='x' href='|'>",
       "cttHtmlTagAttrValue token= match= 20-20 parent=href term=' invalid"},
      {"<a href=\"|\">", "cttHtmlTagAttrValue token= match= 10-10 parent=href term=\" invalid"},
      {"<p>|x</p>", "false"},
      {"<p>x|</p>", "false"},
      {"|<p>", "false"},
      {"|", "false"},
      // Document positions count characters: the two-byte é before the tag is one.
      {"\xC3\xA9<p>\n<sp|an id=x>",
       "cttHtmlStartTagName token=span match=sp 7-10 parent= term= valid"},
      {"<img data-sr|c=\"\">",
       "cttHtmlTagAttrName token=data-src match=data-sr 6-13 parent=img term== valid"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(HtmlContext(c.fixture), c.context) << "fixture: " << c.fixture;
  }
}

TEST(HtmlCodeCompContext, ParentPositionsStayInTheTagsCoordinates) {
  const test::TCaretText input = test::SplitCaret("<p>x</p><a href=\"ab|c\">");
  TNuHtmlNodeList nodes;
  std::string pageCopy;
  TMyHtmlParser::ParseHtml("", input.Text, pageCopy, {.NodeList = &nodes});
  TCodeCompContext context;
  ASSERT_TRUE(THtmlCodeCompContextParser::Inst().ParseCodeCompleteContext(context, input.Caret + 1,
                                                                          input.Text, nodes));
  EXPECT_EQ(context.TargetStart, 18);
  ASSERT_NE(context.Parent, nullptr);
  EXPECT_EQ(context.Parent->TargetTokenType, TCodeCompTokenType::cttHtmlTagAttrName);
  EXPECT_EQ(context.Parent->TargetStart, 4);  // href within "<a href=...", not the document
  EXPECT_EQ(context.Parent->TargetEnd, 7);
}

TEST(HtmlCodeCompContext, TextThatNoLongerMatchesTheListIsReadSafely) {
  TNuHtmlNodeList nodes;
  std::string pageCopy;
  const std::string parsed = "<p>x</p><a href=\"abc\" title=\"t\">";
  TMyHtmlParser::ParseHtml("", parsed, pageCopy, {.NodeList = &nodes});
  TCodeCompContext context;
  // The editor shortened the text after the parse: the piece is cut, nothing is read past it.
  EXPECT_TRUE(THtmlCodeCompContextParser::Inst().ParseCodeCompleteContext(context, 13,
                                                                          "<p>x</p><a h", nodes));
  EXPECT_EQ(context.TargetToken, "h");
}

}  // namespace
}  // namespace tesselo
