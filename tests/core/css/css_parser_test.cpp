#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stop_token>
#include <string>
#include <thread>

#include "core/css/css_dom.h"
#include "core/css/css_parser.h"
#include "core/css/css_source_json.h"

namespace tesselo {
namespace {

// One line per rule: "selector@start-selectorEnd-end" with "[media]" when in one and "<parent"
// when nested in another rule, then each declaration as "name@start-end=value@valueStart-valueEnd".
std::string Dump(const TNuCssRuleList& aList) {
  std::ostringstream out;
  for (int i = 0; i < aList.Count(); ++i) {
    const TNuCssRule* rule = aList.Rules(i);
    out << (i > 0 ? "\n" : "") << rule->Name << '@' << rule->PosStart << '-' << rule->SelectorEndPos
        << '-' << rule->PosEnd;
    if (!rule->Media.empty()) {
      out << '[' << rule->Media << ']';
    }
    if (rule->NestingParent != nullptr) {
      out << '<' << rule->NestingParent->Name;
    }
    for (const auto& prop : rule->AttrList) {
      out << ' ' << prop->AttrName << '@' << prop->PosStart << '-' << prop->PosEnd << '='
          << prop->AttrValue << '@' << prop->ValueStartPos << '-' << prop->ValueEndPos;
    }
  }
  return out.str();
}

std::string Parse(std::string_view aCss) {
  TNuCssRuleList list(true);
  EXPECT_TRUE(list.ParseCSSText(aCss));
  return Dump(list);
}

TEST(CssParser, RulesAndPositions) {
  struct TCase {
    const char* css;
    const char* rules;
  };
  const TCase cases[] = {
      // The closing brace that also ends a value makes the value's end the rule's end.
      {"a{color:red }", "a@1-2-12 color@3-8=red@9-12"},
      {"a{color:red;}", "a@1-2-13 color@3-8=red@9-12"},
      {"h1 , h2 {x: 1}", "h1 , h2@1-8-14 x@10-11=1@13-14"},
      {"@media screen and (max-width:600px){ .a{b:c} }",
       ".a@38-40-44[screen and (max-width:600px)] b@41-42=c@43-44"},
      // No space is needed after @media.
      {"@media(max-width:600px){.a{b:c}} p{x:y}",
       ".a@25-27-31[(max-width:600px)] b@28-29=c@30-31\np@34-35-39 x@36-37=y@38-39"},
      {"@keyframes k{from{a:b}to{a:c}} p{x:y}", "p@32-33-37 x@34-35=y@36-37"},
      {"a{/* c */b:1}", "a@1-2-13 b@10-11=1@12-13"},
      // Code points that end in a quote or backslash byte are letters (U+015C, U+0127).
      {"\u015Cf{x:\u0127}", "\u015Cf@1-3-7 x@4-5=\u0127@6-7"},
      {"a{x:1 !important}", "a@1-2-6 x@3-4=1@5-6"},
      {"a{background:url(x.png)}", "a@1-2-24 background@3-13=url(x.png)@14-24"},
      {".x{a:1}[hidden]{b:2}", ".x@1-3-7 a@4-5=1@6-7\n[hidden]@8-16-20 b@17-18=2@19-20"},
      // An @import ends at its own semicolon, also when a rule follows on the same line.
      {"@import \"a.css\"; p{x:y;}", "p@18-19-24 x@20-21=y@22-23"},
      {"@import url(a;b.css) print; p{x:y;}", "p@29-30-35 x@31-32=y@33-34"},
      {"@import \"a.css\";\np{x:y;}", "p@18-19-24 x@20-21=y@22-23"},
      // Text ending inside a selector: the rule has no selector end (so no name yet) and the
      // previous rule's end.
      {"a{b:c}d", "a@1-2-6 b@3-4=c@5-6\n@7--1-6"},
      {"", ""},
      {"  \n\t", ""},
      // Comments: not nested, unclosed to the end, stray closers blanked.
      {"a{b:1/* x /* y */;c:2}", "a@1-2-22 b@3-4=1@5-6 c@19-20=2@21-22"},
      {"a{b:1}*/p{c:2", "a@1-2-6 b@3-4=1@5-6\np@9-10-6 c@11-12=@13-0"},
      {"a{b:1} /* open", "a@1-2-6 b@3-4=1@5-6"},
      // @page and @font-face go; other at-rules are skipped with their first block.
      {"@page :first { margin: 1in } p{x:y}", "p@30-31-35 x@32-33=y@34-35"},
      {"@font-face {\n src: url(a.woff) }\np{x:y}", "p@34-35-39 x@36-37=y@38-39"},
      {"@keyframes k{from{a:b}} @foo x; q{x:y}", "q@33-34-38 x@35-36=y@37-38"},
      // Characters, not bytes: each of these is one position.
      {"\xC3\xA9{x:\xE2\x82\xAC}", "\xC3\xA9@1-2-6 x@3-4=\xE2\x82\xAC@5-6"},
      {"/* \xC3\xA9\xC3\xA9 */a{b:c}", "a@9-10-14 b@11-12=c@13-14"},
      // Invalid UTF-8: each bad byte is one character.
      {"\xFF\xFE{x:\xC3}", "\xFF\xFE@1-3-7 x@4-5=\xC3@6-7"},
      // Non-breaking space counts as white space of the scan.
      {"a{x:1\xC2\xA0;}", "a@1-2-8 x@3-4=1@5-6"},
      // Selectors keep inner line breaks; the normalised form drops CR LF only.
      {"a,\r\nb{x:y}", "a,\r\nb@1-6-10 x@7-8=y@9-10"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Parse(c.css), c.rules) << "css: " << c.css;
  }
}

TEST(CssParser, HalfTypedSheetsKeepEveryRuleThatCanBeAttached) {
  struct TCase {
    const char* css;
    const char* rules;
  };
  const TCase cases[] = {
      // A stray '{' before any selector: its declarations have no rule and are dropped.
      {"{color:red} p{x:y}", "p@13-14-18 x@15-16=y@17-18"},
      {"{", ""},
      // A value before any name has no declaration to join.
      {"a{:red; b:c}", "a@1-2-12 b@9-10=c@11-12"},
      // ...and never lands in a declaration of an earlier rule.
      {"a{b:c} d{:e}", "a@1-2-6 b@3-4=c@5-6\nd@8-9-12"},
      // A selector cut short by the end of its block has no body.
      {"@media {x:y} p{q:r}", "@9--1--1\np@14-15-19 q@16-17=r@18-19"},
      // A stray ')' must not disable the separators of everything after it.
      {"a{b:c)} d{e:f}", "a@1-2-7 b@3-4=c)@5-7\nd@9-10-14 e@11-12=f@13-14"},
      {"a{b:", "a@1-2--1 b@3-4=@0-0"},
      {"a{b", "a@1-2--1 @3--1=@0-0"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Parse(c.css), c.rules) << "css: " << c.css;
  }
}

TEST(CssParser, StringsUrlsEscapesAndStrayPunctuationAreReadAsCssReadsThem) {
  struct TCase {
    const char* css;
    const char* rules;
  };
  const TCase cases[] = {
      // Nothing inside a string or an unquoted url() is structure or a comment.
      {"a{content:\"x;y\"}", "a@1-2-16 content@3-10=\"x;y\"@11-16"},
      {"a{content:'}{/*'}b{c:d}", "a@1-2-17 content@3-10='}{/*'@11-17\nb@18-19-23 c@20-21=d@22-23"},
      {"a{b:url(x;y/*z.png)}", "a@1-2-20 b@3-4=url(x;y/*z.png)@5-20"},
      {"a{b:url( \"x;y\" )}", "a@1-2-17 b@3-4=url( \"x;y\" )@5-17"},
      // An unclosed string ends at its line.
      {"a{b:\"x\nc:d}", "a@1-2-11 b@3-4=\"x\nc:d@5-11"},
      // Escaped characters are only characters.
      {".a\\{b{c:d\\;e}", ".a\\{b@1-6-13 c@7-8=d\\;e@9-13"},
      // "!important" goes however it is spaced or cased.
      {"a{x:1 ! important;y:2 !IMPORTANT}", "a@1-2-22 x@3-4=1@5-6 y@19-20=2@21-22"},
      // A stray ';' between rules and a lone '}' at the top belong to no rule.
      {"a{b:c};\n; d{e:f}", "a@1-2-6 b@3-4=c@5-6\nd@11-12-16 e@13-14=f@15-16"},
      {"} a{b:c} }}", "a@3-4-8 b@5-6=c@7-8"},
      // At-rules inside a rule are none of its declarations; its later ones stay its own.
      {"a{@import \"x\"; b:c}", "a@1-2-19 b@16-17=c@18-19"},
      {"a{b:c; @page x { d:e } f:g}", "a@1-2-27 b@3-4=c@5-6 f@24-25=g@26-27"},
      // Braces and semicolons inside the parentheses of a condition stay in it.
      {"@supports (x:y{z}) and (a;b){p{q:r}}",
       "p@30-31-35[@supports (x:y{z}) and (a;b)] q@32-33=r@34-35"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Parse(c.css), c.rules) << "css: " << c.css;
  }
}

TEST(CssParser, RulesInGroupingBlocksAndNestedRules) {
  struct TCase {
    const char* css;
    const char* rules;
  };
  const TCase cases[] = {
      {"@supports (display:grid){a{b:c}}q{x:y}",
       "a@26-27-31[@supports (display:grid)] b@28-29=c@30-31\nq@33-34-38 x@35-36=y@37-38"},
      {"@layer base{a{b:c}}@layer x, y;q{x:y}",
       "a@13-14-18[@layer base] b@15-16=c@17-18\nq@32-33-37 x@34-35=y@36-37"},
      {"@container card (min-width: 4em){a{b:c}}",
       "a@34-35-39[@container card (min-width: 4em)] b@36-37=c@38-39"},
      {"@scope (.card) to (.body){img{b:c}}",
       "img@27-30-34[@scope (.card) to (.body)] b@31-32=c@33-34"},
      // Blocks inside blocks: the texts of all of them, outermost first.
      {"@media print{@supports (x:y){a{b:c}} d{e:f}}",
       "a@30-31-35[print @supports (x:y)] b@32-33=c@34-35\nd@38-39-43[print] e@40-41=f@42-43"},
      // Nested rules are rules of their own; the parent's later declarations stay its own.
      {".card { color: red; &:hover { x: y } padding: 1px }",
       ".card@1-6-50 color@9-14=red@16-19 padding@38-45=1px@47-50\n"
       "&:hover@21-28-35<.card x@31-32=y@34-35"},
      {"a{b{c{d:e}}f:g}", "a@1-2-15 f@12-13=g@14-15\nb@3-4-11<a\nc@5-6-10<b d@7-8=e@9-10"},
      // A grouping block inside a rule holds its declarations under that condition: a nested
      // rule "&" whose range is the at-rule's text.
      {"a{b:c; @media print { d:e } f:g}",
       "a@1-2-32 b@3-4=c@5-6 f@29-30=g@31-32\n&@8-20-26[print]<a d@23-24=e@25-26"},
      {"a{@supports (x:y){@layer l{b:c}}}",
       "a@1-2-33\n&@3-18-32[@supports (x:y)]<a\n&@19-27-31[@supports (x:y) @layer l]<& "
       "b@28-29=c@30-31"},
      {"@media print{.a{ .b > p {x:y} }}",
       ".a@14-16-31[print]\n.b > p@18-24-29[print]<.a x@26-27=y@28-29"},
      // A character whose last byte is 0xA0 (U+0800) ends the condition: it is no white space,
      // and the positions after it count it once (found by the fuzzer).
      {"a{@supports x\xE0\xA0\xA0{b:c}}",
       "a@1-2-20\n&@3-15-19[@supports x\xE0\xA0\xA0]<a b@16-17=c@18-19"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Parse(c.css), c.rules) << "css: " << c.css;
  }
}

TEST(CssParser, StrayCommentClosersAndUnfinishedAtRulesInBulk) {
  // Each of these once made a preparation pass look at the rest of the text again and again.
  std::string css;
  for (int i = 0; i < 150000; ++i) {
    css += "*/";
  }
  css += "a{b:c}";
  EXPECT_EQ(Parse(css), "a@300001-300002-300006 b@300003-300004=c@300005-300006");
  std::string imports;
  for (int i = 0; i < 20000; ++i) {
    imports += "@import x @page ";
  }
  EXPECT_EQ(Parse(imports + "{a:b}"), "");
}

TEST(CssParser, NormalizeSelector) {
  EXPECT_EQ(TNuCssRuleList::NormalizeSelector("h1 , h2"), "h1,h2");
  EXPECT_EQ(TNuCssRuleList::NormalizeSelector("a ,\t, b"), "a,,b");
  EXPECT_EQ(TNuCssRuleList::NormalizeSelector("a\r\n  b"), "a  b");
  EXPECT_EQ(TNuCssRuleList::NormalizeSelector("a\n b"), "a\n b");  // lone LF kept
  EXPECT_EQ(TNuCssRuleList::NormalizeSelector("ul  li ,\r\n\r\np"), "ul  li,p");
}

TEST(CssParser, SelectorIsNormalExactlyWhenNormalizingChangesNothing) {
  for (const char* selector : {"h1,h2", "h1 , h2", "a,\tb", "a ,b", ",", " ,", ", ", "", "a\r\nb",
                               "a\rb", "a\nb", "a\r\r\n", "a\r,b", "ul li > a:hover"}) {
    EXPECT_EQ(TNuCssRuleList::SelectorIsNormal(selector),
              TNuCssRuleList::NormalizeSelector(selector) == selector)
        << "selector: " << selector;
  }
}

TEST(CssRule, NormalizedSelectorFollowsEachSetSelector) {
  TNuCssRule rule;
  rule.SetSelector("h1 ,\r\n h2");
  EXPECT_EQ(rule.NormalizedSelector(), "h1,h2");
  rule.SetSelector("p > a");
  EXPECT_EQ(rule.NormalizedSelector(), "p > a");
  rule.SetSelector("a , b");
  EXPECT_EQ(rule.Name, "a , b");
  EXPECT_EQ(rule.NormalizedSelector(), "a,b");
}

TEST(CssParser, PosOfFirstNoneNumber) {
  EXPECT_EQ(TNuCssParser::PosOfFirstNoneNumber("12px"), 3);
  EXPECT_EQ(TNuCssParser::PosOfFirstNoneNumber("-1.5em"), 5);
  EXPECT_EQ(TNuCssParser::PosOfFirstNoneNumber("auto"), 1);
  EXPECT_EQ(TNuCssParser::PosOfFirstNoneNumber("12"), -1);
  EXPECT_EQ(TNuCssParser::PosOfFirstNoneNumber(""), -1);
  EXPECT_EQ(TNuCssParser::PosOfFirstNoneNumber("1\xC3\xA9x"), 2);
}

TEST(CssRuleList, FindRulesAndPositions) {
  TNuCssRuleList list(true);
  ASSERT_TRUE(
      list.ParseCSSText("h1 , h2 {margin:12px; width:auto}\n"
                        "@media print{ h1,h2{ margin: 3em} }\n"
                        "p{color:red}"));
  ASSERT_EQ(list.Count(), 3);
  // Rules outside a media block match any media; case is ignored.
  EXPECT_EQ(list.FindCssRule("screen", "H1,\r\nh2", "", ""), list.Rules(0));
  EXPECT_EQ(list.FindCssRule("PRINT", "h1 ,h2", "MARGIN", "3em"), list.Rules(1));
  EXPECT_EQ(list.FindCssRule("print", "p", "color", "blue"), nullptr);
  EXPECT_EQ(list.FindCssRule("", "div", "", ""), nullptr);
  // At-rule texts as a browser writes them back: its own spacing.
  TNuCssRuleList grouped(true);
  ASSERT_TRUE(grouped.ParseCSSText("@supports (display:grid){a{b:c}}"));
  EXPECT_EQ(grouped.FindCssRule("@supports (display: grid)", "a", "", ""), grouped.Rules(0));
  EXPECT_EQ(grouped.FindCssRule("@supports (display: flex)", "a", "", ""), nullptr);
  // The browser's rewrite of a selector finds the rule as written; a rule under the same at-rules
  // comes before a top-level one, whatever the value the browser wrote for it.
  TNuCssRuleList written(true);
  ASSERT_TRUE(
      written.ParseCSSText("a{color:#FFF}\n"
                           "@media print{a{color:#FFF}}\n"
                           "ul>li , p:before{x:1}\n"
                           "input[type=text]~ .md\\:flex{y:2}"));
  struct TCase {
    const char* Media;
    const char* Selector;
    int Rule;
  };
  for (const TCase& c :
       {TCase{"print", "a", 1}, TCase{"screen", "a", 0}, TCase{"", "a", 0},
        TCase{"", "ul > li, p::before", 2}, TCase{"", "input[type=\"text\"] ~ .md\\:flex", 3},
        TCase{"", "ul li, p::before", -1}, TCase{"", "p::before", -1}}) {
    EXPECT_EQ(written.FindCssRule(c.Media, c.Selector, "", ""),
              c.Rule < 0 ? nullptr : written.Rules(c.Rule))
        << c.Media << " " << c.Selector;
  }
  std::int32_t at = 0;
  std::int32_t atEnd = 0;
  ASSERT_TRUE(written.FindCssPropPositions(at, atEnd, "print", "a", "color", "rgb(255, 255, 255)"));
  EXPECT_EQ(std::make_pair(at, atEnd), std::make_pair(36, 40));  // "#FFF" inside @media
  // A declaration known by its place: the second of two same rules, the second of two same
  // names; a place the text no longer has falls back to the search.
  TNuCssRuleList twice(true);
  ASSERT_TRUE(twice.ParseCSSText("p{display:-webkit-box;display:flex}\np{display:grid}"));
  ASSERT_TRUE(FindCssPropPositionsAt(twice, at, atEnd, 1, 0, "", "p", "display", "grid"));
  EXPECT_EQ(std::make_pair(at, atEnd), std::make_pair(47, 51));
  ASSERT_TRUE(FindCssPropPositionsAt(twice, at, atEnd, 0, 1, "", "p", "display", "flex"));
  EXPECT_EQ(std::make_pair(at, atEnd), std::make_pair(31, 35));
  ASSERT_TRUE(FindCssPropPositionsAt(twice, at, atEnd, 1, -1, "", "p", "", ""));
  EXPECT_EQ(std::make_pair(at, atEnd), std::make_pair(37, 38));
  ASSERT_TRUE(FindCssPropPositionsAt(twice, at, atEnd, 7, 0, "", "p", "display", "flex"));
  EXPECT_EQ(std::make_pair(at, atEnd), std::make_pair(31, 35));

  std::int32_t start = 0;
  std::int32_t end = 0;
  ASSERT_TRUE(list.FindCssPropPositions(start, end, "", "h1,h2", "margin", "12px"));
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(17, 19));  // "12" of "12px"
  ASSERT_TRUE(list.FindCssPropPositions(start, end, "", "h1,h2", "width", "auto"));
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(29, 33));
  ASSERT_TRUE(list.FindCssPropPositions(start, end, "", "p", "color", "blue"));  // any value
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(79, 82));
  ASSERT_TRUE(list.FindCssPropPositions(start, end, "", "p", "", ""));
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(71, 72));
  EXPECT_FALSE(list.FindCssPropPositions(start, end, "", "p", "margin", ""));

  EXPECT_EQ(list.FindRuleByPos(1), list.Rules(0));
  EXPECT_EQ(list.FindRuleByPos(81), list.Rules(2));
  EXPECT_EQ(list.FindRuleByPos(36), nullptr);
  EXPECT_EQ(list.Rules(0)->FindAttrByName("WIDTH"), list.Rules(0)->AttrList[1].get());
  EXPECT_EQ(list.Rules(0)->FindAttrByNameValue("width", "AUTO"), list.Rules(0)->AttrList[1].get());
  EXPECT_EQ(list.Rules(0)->FindAttrByNameValue("width", "none"), nullptr);
}

TEST(CssRuleList, ParsingAgainReplacesEveryRuleOfALargeSheet) {
  // Enough rules and declarations to fill several blocks of the list's store.
  std::string large;
  for (int i = 0; i < 500; ++i) {
    large += ".r" + std::to_string(i) + " , p{a:1;bb:22;ccc:333}\n";
  }
  TNuCssRuleList list(true);
  ASSERT_TRUE(list.ParseCSSText(large));
  ASSERT_EQ(list.Count(), 500);
  EXPECT_EQ(list.Rules(499)->NormalizedSelector(), ".r499,p");
  ASSERT_EQ(list.Rules(499)->AttrList.size(), 3u);
  EXPECT_EQ(list.Rules(499)->AttrList[2]->AttrValue, "333");
  ASSERT_TRUE(list.ParseCSSText("q{x:y}"));
  EXPECT_EQ(Dump(list), "q@1-2-6 x@3-4=y@5-6");
  ASSERT_TRUE(list.ParseCSSText(large));
  EXPECT_EQ(list.Count(), 500);
}

TEST(CssRuleList, ListsParsedAtTheSameTimeKeepTheirOwnRules) {
  auto sheet = [](int aTag) {
    std::string css;
    for (int i = 0; i < 400; ++i) {
      css += ".t" + std::to_string(aTag) + "-" + std::to_string(i) + "{a:" + std::to_string(i) +
             ";b:" + std::to_string(aTag) + "}\n";
    }
    return css;
  };
  auto expected = [&](int aTag) {
    TNuCssRuleList list(true);
    EXPECT_TRUE(list.ParseCSSText(sheet(aTag)));
    return Dump(list);
  };
  const std::string expected1 = expected(1);
  const std::string expected2 = expected(2);
  // Lists die and are made again on both threads, so blocks pass between them.
  auto parseRepeatedly = [&](int aTag, const std::string& aExpected, bool& aAllEqual) {
    aAllEqual = true;
    const std::string css = sheet(aTag);
    std::unique_ptr<TNuCssRuleList> older;
    for (int round = 0; round < 30; ++round) {
      auto list = std::make_unique<TNuCssRuleList>(true);
      list->ParseCSSText(css);
      aAllEqual = aAllEqual && Dump(*list) == aExpected && (!older || Dump(*older) == aExpected);
      older = std::move(list);
    }
  };
  bool allEqual1 = false;
  bool allEqual2 = false;
  {
    std::jthread first(parseRepeatedly, 1, std::cref(expected1), std::ref(allEqual1));
    std::jthread second(parseRepeatedly, 2, std::cref(expected2), std::ref(allEqual2));
  }
  EXPECT_TRUE(allEqual1);
  EXPECT_TRUE(allEqual2);
}

TEST(CssRuleList, RulesOfAListThatDoesNotOwnThemOutliveIt) {
  TNuCssRule* rule = nullptr;
  {
    TNuCssRuleList list(false);
    ASSERT_TRUE(list.ParseCSSText("a , b{c:d}"));
    ASSERT_EQ(list.Count(), 1);
    rule = list.Rules(0);
  }
  const std::unique_ptr<TNuCssRule> kept(rule);
  EXPECT_EQ(kept->NormalizedSelector(), "a,b");
  ASSERT_EQ(kept->AttrList.size(), 1u);
  EXPECT_EQ(kept->AttrList[0]->AttrValue, "d");
}

TEST(CssRuleList, RulesAndDeclarationsMadeElsewhereAreDeletedByTheList) {
  TNuCssRuleList list(true);
  ASSERT_TRUE(list.ParseCSSText("a{b:c}"));
  auto* own = new TNuCssRule;
  own->SetSelector("p");
  own->AttrList.push_back(TNuCssPropPtr(new TNuCssProp));
  list.Rules(0)->AttrList.push_back(TNuCssPropPtr(new TNuCssProp));
  list.Add(own);
  EXPECT_EQ(list.FindCssRule("", "p", "", ""), own);
  list.Delete(0);
  EXPECT_EQ(list.Rules(0), own);
}

TEST(CssRuleList, CancelledParseReportsFalse) {
  std::stop_source source;
  const std::stop_token token = source.get_token();
  TNuCssRuleList list(true);
  EXPECT_TRUE(list.ParseCSSText("a{b:c}", &token));
  EXPECT_EQ(list.Count(), 1);
  source.request_stop();
  EXPECT_FALSE(list.ParseCSSText("a{b:c}", &token));
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
}  // namespace tesselo
