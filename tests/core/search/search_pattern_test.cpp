#include "core/search/search_pattern.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/search/text_search.h"

namespace tesselo {
namespace {

TNuFindParams Params(std::string aQuery, bool aRegex = false, bool aWord = false,
                     bool aCase = false, std::string aReplacement = {}) {
  TNuFindParams p;
  p.QueryString = std::move(aQuery);
  p.FindOptions = {aWord, aCase, aRegex};
  p.Replacemnet = std::move(aReplacement);
  return p;
}

// Each line's number and its matches as "charPos+charLen@bytePos+byteLen".
std::string Dump(const std::vector<TNuMatchLine>& aLines) {
  std::ostringstream out;
  for (const TNuMatchLine& line : aLines) {
    out << line.LineNo << ":";
    for (const TNuOffset& o : line.OffsetList) {
      out << " " << o.CharPos << "+" << o.CharLen << "@" << o.BytePos << "+" << o.ByteLen;
    }
    out << "\n";
  }
  return out.str();
}

std::string Search(const TNuFindParams& aParams, std::string_view aText) {
  TSearchPattern pattern(aParams);
  TSearchMatcher matcher(pattern);
  return Dump(SearchTextLines(matcher, aText));
}

TEST(FindPattern, BuildsThePatternOfAQuery) {
  struct {
    TNuFindParams Params;
    std::string Pattern;
  } cases[] = {
      {Params("a.b(c)"), "a\\.b\\(c\\)"},          {Params("a.b", true), "a.b"},
      {Params("word", false, true), "\\bword\\b"}, {Params("<div", false, true), "\\<div\\b"},
      {Params("\\b", false, true), "\\\\b\\b"},  // plain text: the query is escaped first
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BuildFindPattern(c.Params), c.Pattern) << c.Params.QueryString;
  }
  try {
    BuildFindPattern(Params(""));
    FAIL() << "an empty query built a pattern";
  } catch (const ESearchPatternError& e) {
    EXPECT_EQ(std::string(e.what()), kEmptyQueryMessage);
  }
}

TEST(FindPattern, WholeWordsNeitherStartNorEndInsideAWord) {
  const std::string text =
      "colorful backing\n"
      "color back\n"
      "<div><divx x<div\n"
      "a.btn .btnx .btn-x\n"
      "#main #mainly $el $elf\n"
      "na\xC3\xAFve \xC3\xAFve \xE2\x80\x94ok\xE2\x80\x94\n";
  struct {
    TNuFindParams Params;
    std::string Expected;
  } cases[] = {
      // Every alternative is checked at both ends, not only the first and the last.
      {Params("color|back", true, true), "2: 1+5@1+5 7+4@7+4\n"},
      {Params("colou?r|bac", true, true), "2: 1+5@1+5\n"},
      // Punctuation at an edge needs no word before or after it; the word edge still counts.
      {Params("<div", false, true), "3: 1+4@1+4 13+4@13+4\n"},
      {Params("<div", true, true), "3: 1+4@1+4 13+4@13+4\n"},
      {Params(".btn", false, true), "4: 2+4@2+4 13+4@13+4\n"},
      {Params("\\.btn", true, true), "4: 2+4@2+4 13+4@13+4\n"},
      {Params("#main", false, true), "5: 1+5@1+5\n"},
      {Params("$el", false, true), "5: 15+3@15+3\n"},
      // Letters beyond ASCII are word characters, a dash is not.
      {Params("\xC3\xAFve", false, true), "6: 7+3@8+4\n"},
      {Params("ok", false, true), "6: 12+2@16+2\n"},
      {Params("\xE2\x80\x94ok", false, true), "6: 11+3@13+5\n"},
      // A regular expression that has boundaries of its own keeps them; \Q left open is closed.
      {Params("\\bback\\b", true, true), "2: 7+4@7+4\n"},
      {Params("\\Q<div", true, true), "3: 1+4@1+4 13+4@13+4\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Search(c.Params, text), c.Expected) << c.Params.QueryString;
  }
}

TEST(FindPattern, ReportsAnInvalidRegularExpressionWithItsPosition) {
  try {
    TSearchPattern pattern(Params("ab(c", true, true));
    FAIL() << "compiled";
  } catch (const ESearchPatternError& e) {
    EXPECT_EQ(e.Offset, 4);  // at the end of what the user typed, not of the built pattern
    EXPECT_NE(std::string(e.what()).find("missing closing parenthesis"), std::string::npos)
        << e.what();
  }
}

TEST(FindPattern, StopsAPatternThatBacktracksWithoutEnd) {
  TSearchPattern pattern(Params("(a+)+$", true));
  TSearchMatcher matcher(pattern);
  const std::string line = std::string(40, 'a') + "!";
  EXPECT_THROW(matcher.MatchLine(line), ESearchLimitError);
  // Work on the user-interface thread also has a time budget.
  TSearchPattern plain(Params("a"));
  TSearchMatcher late(plain);
  late.SetDeadline(std::chrono::steady_clock::now() - std::chrono::seconds(1));
  EXPECT_THROW(late.MatchLine("a"), ESearchLimitError);
}

TEST(TextSearch, ListsMatchingLinesWithCharacterAndBytePositions) {
  // LF, CRLF and a lone CR all end lines; "é" is two bytes, "😀" four.
  const std::string text = "caf\xC3\xA9 Cafe\r\nnone\rx caf\xC3\xA9 \xF0\x9F\x98\x80 CAF\xC3\xA9\n";
  struct {
    TNuFindParams Params;
    std::string Expected;
  } cases[] = {
      {Params("caf\xC3\xA9"), "1: 1+4@1+5\n3: 3+4@3+5 10+4@14+5\n"},
      {Params("caf\xC3\xA9", false, false, true), "1: 1+4@1+5\n3: 3+4@3+5\n"},
      {Params("caf.", true), "1: 1+4@1+5 6+4@7+4\n3: 3+4@3+5 10+4@14+5\n"},
      {Params("Caf", false, true), ""},  // not a whole word anywhere
      {Params("\\w+$", true), "1: 6+4@7+4\n2: 1+4@1+4\n3: 10+4@14+5\n"},
      {Params("^$", true), "4: 1+0@1+0\n"},  // the empty line after the last break
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Search(c.Params, text), c.Expected) << c.Params.QueryString;
  }
}

TEST(TextSearch, PlainTextScanFindsWhatALineByLineScanFinds) {
  std::string text;
  for (int i = 0; i < 2000; ++i) {
    text += i % 7 == 0 ? "x needle needle\r\n" : (i % 5 == 0 ? "needles\r" : "hay\n");
  }
  for (const bool word : {false, true}) {
    TNuFindParams plain = Params("needle", false, word);
    TNuFindParams regex = Params("needle", true, word);
    EXPECT_EQ(Search(plain, text), Search(regex, text));
  }
}

TEST(TextSearch, ReplacesLineByLineWithGroupReferences) {
  struct {
    TNuFindParams Params;
    std::string Text;
    std::string Expected;
    std::size_t Count;
  } cases[] = {
      {Params("(\\w+)=(\\w+)", true, false, false, "\\2=\\1"), "a=b\r\nc=d", "b=a\r\nd=c", 2},
      {Params("(\\w+)=(\\w+)", true, false, false, "${2}:$1"), "a=b", "b:a", 1},
      // Plain text replaces with the text as it stands.
      {Params("price", false, false, false, "$5 \\1"), "price\nPRICE", "$5 \\1\n$5 \\1", 2},
      // "^" and "$" mean each line, as in the search, and line breaks stay as they were.
      {Params("^", true, false, false, "// "), "a\r\nb\rc", "// a\r\n// b\r// c", 3},
      {Params("x$", true, false, false, "y"), "ax\nbx\n", "ay\nby\n", 2},
  };
  for (const auto& c : cases) {
    TSearchPattern pattern(c.Params);
    TSearchMatcher matcher(pattern);
    std::size_t count = 0;
    EXPECT_EQ(ReplaceInText(matcher, c.Text, count), c.Expected) << c.Params.QueryString;
    EXPECT_EQ(count, c.Count) << c.Params.QueryString;
  }
  TSearchPattern pattern(Params("(a)", true, false, false, "\\7"));
  TSearchMatcher matcher(pattern);
  std::size_t count = 0;
  EXPECT_THROW(ReplaceInText(matcher, "a", count), ESearchPatternError);
}

TEST(TextSearch, ReplacementEditsTouchOnlyTheMatches) {
  // A byte that forms no character, a lone CR and a last line without a break stay as they are.
  const std::string text = "a=1 \xFF b=2\r\nc=3\rx\xC3\xA9=4";
  TSearchPattern pattern(Params("(\\w+)=(\\d)", true, false, false, "\\2:\\1"));
  TSearchMatcher matcher(pattern);
  const std::vector<TTextEdit> all = ReplacementEdits(matcher, text);
  const std::vector<TTextEdit> expected = {
      {0, 3, "1:a"}, {6, 9, "2:b"}, {11, 14, "3:c"}, {15, 20, "4:x\xC3\xA9"}};
  EXPECT_EQ(all, expected);
  EXPECT_EQ(ApplyTextEdits(text, all), "1:a \xFF 2:b\r\n3:c\r4:x\xC3\xA9");
  EXPECT_EQ(ReplacementEdits(matcher, text, 1),
            (std::vector<TTextEdit>{{0, 3, "1:a"}, {6, 9, "2:b"}}));
  EXPECT_EQ(ReplacementEdits(matcher, text, 3), (std::vector<TTextEdit>{expected[3]}));
  EXPECT_TRUE(ReplacementEdits(matcher, text, 9).empty());
  // An empty replacement deletes; empty matches are edits too, as Perl counts them.
  TSearchPattern erase(Params("=\\d", true));
  TSearchMatcher eraser(erase);
  EXPECT_EQ(ApplyTextEdits(text, ReplacementEdits(eraser, text)), "a \xFF b\r\nc\rx\xC3\xA9");
  TSearchPattern empty(Params("x*", true, false, false, "-"));
  TSearchMatcher emptyMatcher(empty);
  std::size_t count = 0;
  EXPECT_EQ(ReplaceInText(emptyMatcher, "axb", count), "-a--b-");
  EXPECT_EQ(count, 4u);
}

TEST(TextSearch, FindsTheNextMatchFromACharacterIndex) {
  const std::string text = "\xC3\xA9 ab\nab ab";
  TSearchPattern pattern(Params("ab"));
  TSearchMatcher matcher(pattern);
  const auto at = [&](std::int64_t aStart) {
    const TNuOffset o = FindNextInText(matcher, text, aStart);
    std::ostringstream out;
    out << o.CharPos << "@" << o.BytePos;
    return out.str();
  };
  EXPECT_EQ(at(1), "3@4");
  EXPECT_EQ(at(3), "3@4");
  EXPECT_EQ(at(4), "6@7");
  EXPECT_EQ(at(7), "9@10");
  EXPECT_EQ(at(10), "-1@-1");
  // An empty match where the search starts is passed over, so F3 moves on.
  TSearchPattern empty(Params("^", true));
  TSearchMatcher emptyMatcher(empty);
  EXPECT_EQ(FindNextInText(emptyMatcher, text, 1).CharPos, 6);
}

TEST(TextSearch, FindsThePreviousMatchBeforeACharacterIndex) {
  // Lines end at CRLF, LF and a lone CR; "é" is two bytes.
  const std::string text = "\xC3\xA9 ab ab\r\n\nab\rxab";
  TSearchPattern pattern(Params("ab"));
  TSearchMatcher matcher(pattern);
  const auto before = [&](std::int64_t aBefore) {
    const TNuOffset o = FindPreviousInText(matcher, text, aBefore);
    std::ostringstream out;
    out << o.CharPos << "@" << o.BytePos;
    return out.str();
  };
  EXPECT_EQ(before(100), "15@16");  // past the end: the last match
  EXPECT_EQ(before(15), "11@12");   // over the lone CR
  EXPECT_EQ(before(11), "6@7");     // over an empty line and CRLF
  EXPECT_EQ(before(6), "3@4");      // the line's earlier match
  EXPECT_EQ(before(3), "-1@-1");
  EXPECT_EQ(before(1), "-1@-1");
}

}  // namespace
}  // namespace tesselo
