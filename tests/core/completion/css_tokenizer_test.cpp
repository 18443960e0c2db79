/*
 * Tests the CSS tokenizer and how it reads the caret. Tokenize fills a THclCSSTokenList,
 * GetTokenByPos finds a token from a character position, and ParseCodeCompleteContext uses the
 * same tokens to fill a TCodeCompContext for completion. Positions are 1-based, inclusive, and
 * count characters, not bytes.
 */
#include "core/completion/css_tokenizer.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

#include "caret_fixture.h"
#include "core/completion/code_comp_context.h"

namespace tesselo {
namespace {

// "ctKind:text@start-end" for every token, the ct prefix dropped, joined by spaces.
std::string Tokenize(std::string_view aText) {
  // Without a stop token, tokenizing must succeed.
  THclCSSTokenList list;
  EXPECT_TRUE(list.Tokenize(aText));
  std::ostringstream out;
  for (int i = 0; i < list.Count(); ++i) {
    const THclCSSToken& t = list.Items(i);
    // The type name pointer is advanced by two characters to drop its "ct" prefix.
    out << (i ? " " : "") << (CSSTokenTypeName(t.TokenType) + 2) << ':' << t.Name << '@'
        << t.StartPos << '-' << t.EndPos;
  }
  return out.str();
}

TEST(CssTokenizer, TokenizesEveryKind) {
  struct TCase {
    const char* text;
    const char* tokens;
  };
  // Expected strings use inclusive 1-based character positions; in "a{color:red}", color spans 3
  // to 7.
  const TCase cases[] = {
      {"", ""},
      {"a{color:red}",
       "Ident:a@1-1 BlockStart:{@2-2 Ident:color@3-7 Colon::@8-8 Ident:red@9-11 BlockEnd:}@12-12"},
      // A run of white space is one token, whatever it holds.
      {" \t\r\n\f x", "Space: \t\r\n\f @1-6 Ident:x@7-7"},
      {"rgb(1,2%)",
       "Function:rgb@1-3 OpenPar:(@4-4 Number:1@5-5 Comma:,@6-6 Percentage:2%@7-8 "
       "ClosePar:)@9-9"},
      {"url( \"a).png\" )x", "URI:url( \"a).png\" )@1-15 Ident:x@16-16"},
      {"URL(a.png)", "URI:URL(a.png)@1-10"},
      // An unclosed url() stops before the end of its declaration.
      {"b:url(x;c:d",
       "Ident:b@1-1 Colon::@2-2 URI:url(x@3-7 Semicolon:;@8-8 Ident:c@9-9 "
       "Colon::@10-10 Ident:d@11-11"},
      {"/* a */b/* open", "Comment:/* a */@1-7 Ident:b@8-8 Comment:/* open@9-15"},
      {"'it\\'s' \"x", "String:'it\\'s'@1-7 Space: @8-8 String:\"x@9-10"},
      // An unclosed string ends at the line break.
      {"'ab\nc", "String:'ab@1-3 Space:\n@4-4 Ident:c@5-5"},
      {"@media #fff #-x .5em -2px +3 1e3 10e",
       "AtKeyword:@media@1-6 Space: @7-7 Hash:#fff@8-11 "
       "Space: @12-12 Hash:#-x@13-15 Space: @16-16 Dimension:.5em@17-20 Space: @21-21 "
       "Dimension:-2px@22-25 Space: @26-26 Number:+3@27-28 Space: @29-29 Number:1e3@30-32 "
       "Space: @33-33 Dimension:10e@34-36"},
      {"--main-x -webkit-box _u a-1",
       "Ident:--main-x@1-8 Space: @9-9 Ident:-webkit-box@10-20 "
       "Space: @21-21 Ident:_u@22-23 Space: @24-24 Ident:a-1@25-27"},
      {"<!-- -->", "CDO:<!--@1-4 Space: @5-5 CDC:-->@6-8"},
      {"[a=b]>+~*.",
       "OpenBr:[@1-1 Ident:a@2-2 Delimiter:=@3-3 Ident:b@4-4 CloseBr:]@5-5 "
       "Delimiter:>@6-6 Delimiter:+@7-7 Delimiter:~@8-8 Delimiter:*@9-9 Delimiter:.@10-10"},
      {"a\\:b # @ -",
       "Ident:a\\:b@1-4 Space: @5-5 Delimiter:#@6-6 Space: @7-7 Delimiter:@@8-8 "
       "Space: @9-9 Delimiter:-@10-10"},
      // Positions count characters: é is two bytes, one character; a stray byte is one too.
      {"\xC3\xA9t\xC3\xA9:x \xFF",
       "Ident:\xC3\xA9t\xC3\xA9@1-3 Colon::@4-4 Ident:x@5-5 "
       "Space: @6-6 Ident:\xFF@7-7"},
      {"a\\", "Ident:a@1-1 Delimiter:\\@2-2"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Tokenize(c.text), c.tokens) << "text: " << c.text;
  }
}

TEST(CssTokenizer, CancellationLeavesNoList) {
  std::stop_source stop;
  // A stop requested before the call makes Tokenize fail and leave the list empty.
  stop.request_stop();
  const std::stop_token token = stop.get_token();
  THclCSSTokenList list;
  EXPECT_FALSE(list.Tokenize("a{b:c}", &token));
  EXPECT_EQ(list.Count(), 0);

  std::stop_source idle;
  const std::stop_token notStopped = idle.get_token();
  // The same list is reused: a later run with an unstopped token fills it afresh with the six
  // tokens of a{b:c}.
  EXPECT_TRUE(list.Tokenize("a{b:c}", &notStopped));
  EXPECT_EQ(list.Count(), 6);
}

TEST(CssTokenizer, FindsTheTokenAtAPosition) {
  THclCSSTokenList list;
  list.Tokenize("ab{ c }");
  int idx = -1;
  // Position 2 falls inside "ab", which spans 1 to 2; the out index is 0-based.
  EXPECT_EQ(list.GetTokenByPos(2, idx).Name, "ab");
  EXPECT_EQ(idx, 0);
  EXPECT_EQ(list.GetTokenByPos(5, idx).Name, "c");
  EXPECT_EQ(idx, 3);
  // Positions before 1 or past the last character (7) miss every token.
  for (const std::int32_t outside : {0, -3, 8, 100}) {
    const THclCSSToken none = list.GetTokenByPos(outside, idx);
    EXPECT_TRUE(none.Name.empty());
    EXPECT_EQ(none.StartPos, -1);
    // A miss returns an empty token with StartPos -1 and sets idx to Count(), one past the last
    // index.
    EXPECT_EQ(idx, list.Count());
  }
}

std::string CssContext(std::string_view aFixture) {
  const test::TCaretText input = test::SplitCaret(aFixture);
  THclCSSTokenList list;
  list.Tokenize(input.Text);
  TCodeCompContext context;
  // The fixture's 0-based caret is passed to the parser as a 1-based position.
  if (!list.ParseCodeCompleteContext(input.Caret + 1, context)) {
    return "false";
  }
  return test::Describe(context);
}

TEST(CssCodeCompContext, ClassifiesTheCaret) {
  struct TCase {
    const char* fixture;
    const char* context;
  };
  // The token may reach past the caret while the match stops at it: in "a{co|lor:red}" the token
  // color spans 3 to 7 but the match is co. Values take the property name as parent, and function
  // parameters take the function name.
  const TCase cases[] = {
      {"a{col|", "cttCssPropName token=col match=col 3-5 parent= term=:;} valid"},
      {"a{co|lor:red}", "cttCssPropName token=color match=co 3-7 parent= term=:;} valid"},
      {"a{color:|", "cttCssPropValue token= match= 9-9 parent=color term=;}( invalid"},
      {"a{x:1;color:|", "cttCssPropValue token= match= 13-13 parent=color term=;}( invalid"},
      {"a{color: r|", "cttCssPropValue token=r match=r 10-10 parent=color term=;}( valid"},
      // After white space the blank position is allowed.
      {"a{color: |}", "cttCssPropValue token= match= 10-10 parent=color term=;}( valid"},
      {"a{COLOR: url(x) no-r|}",
       "cttCssPropValue token=no-r match=no-r 17-20 parent=COLOR term=;}( valid"},
      {"p{background:rgb(1,|", "cttCssFuncParam token=, match=, 19-19 parent=rgb term=,() valid"},
      {"p{background:rgb(1, 2|)",
       "cttCssFuncParam token=2 match=2 21-21 parent=rgb term=,() valid"},
      {"a{x:1;|}", "cttCssPropName token= match= 7-7 parent= term=:;} invalid"},
      {"a{\n  margin: 0;\n  pad|\n}",
       "cttCssPropName token=pad match=pad 19-21 parent= term=:;} valid"},
      {".nav a|", "cttUnknown token=a match=a 6-6 parent= term= valid"},
      // A pseudo-class reads like a value: no property is named so, so nothing is offered.
      {"a:hov|er{}", "cttCssPropValue token=hover match=hov 3-7 parent=a term=;}( valid"},
      {"a{}/* no|te */", "cttComment token=/* note */ match=/* no 4-13 parent= term= valid"},
      {"|a{}", "false"},
      {"|", "false"},
  };
  // A caret before the first character, or in empty text, gives false.
  for (const TCase& c : cases) {
    EXPECT_EQ(CssContext(c.fixture), c.context) << "fixture: " << c.fixture;
  }
  // Carets outside the text, however far, give no context.
  THclCSSTokenList list;
  list.Tokenize("a{b:c}");
  // Both int32 limits, 0 and 8 all fall outside the six characters of a{b:c}, so each must be
  // rejected.
  for (const std::int32_t charPos :
       {std::numeric_limits<std::int32_t>::min(), 0, 8, std::numeric_limits<std::int32_t>::max()}) {
    TCodeCompContext context;
    EXPECT_FALSE(list.ParseCodeCompleteContext(charPos, context)) << charPos;
  }
}

}  // namespace
}  // namespace tesselo
