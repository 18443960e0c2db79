/*
 * Checks BreakLongLines, which inserts the given break into lines longer than a byte limit and
 * returns how many breaks it added. Also checks LongestLineBytes. Lines splits text at a break
 * string. It is used both to read the result and to count lines before and after, so the return
 * value can be checked as the growth in line count.
 */
#include "core/text/display_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tesselo {
namespace {

// Splits at every occurrence and keeps an empty last piece after a trailing break. For example,
// "ab\ncd\n" gives "ab", "cd" and "".
std::vector<std::string> Lines(const std::string& aText, const std::string& aBreak) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at = aText.find(aBreak); at != std::string::npos;
       at = aText.find(aBreak, start)) {
    lines.push_back(aText.substr(start, at - start));
    start = at + aBreak.size();
  }
  lines.push_back(aText.substr(start));
  return lines;
}

TEST(DisplayLines, BreaksOnlyTooLongLinesAtAGoodPlace) {
  struct TCase {
    const char* Name;
    std::string Text;
    std::size_t Max;
    std::vector<std::string> Want;  // the lines afterwards, split at "\n"
  };
  // With Max 8, the space in "aaaaaa bbbbbbbb" sits at index 6, inside the last quarter (indexes 6
  // and 7), so the break follows it. The space in "a bbbbbbbbbbb" is at index 1, too early, so the
  // cut is hard at 8 bytes. With Max 7, cutting "aaaaaaéé" at 7 would split the first é, so the
  // cut moves back to 6.
  const TCase cases[] = {
      {"short lines stay", "ab\ncd\n", 4, {"ab", "cd", ""}},
      {"after a space in the last quarter", "aaaaaa bbbbbbbb", 8, {"aaaaaa ", "bbbbbbbb"}},
      {"a space too early is no place", "a bbbbbbbbbbb", 8, {"a bbbbbb", "bbbbb"}},
      {"after a tag's end", "<p>xx</p><p>yy</p>", 10, {"<p>xx</p>", "<p>yy</p>"}},
      {"never inside a character", "aaaaaa\xC3\xA9\xC3\xA9", 7, {"aaaaaa", "\xC3\xA9\xC3\xA9"}},
      {"other lines kept", "ok\naaaaaaaaaa\nok", 5, {"ok", "aaaaa", "aaaaa", "ok"}},
  };
  for (const TCase& c : cases) {
    std::string text = c.Text;
    const std::size_t breaks = BreakLongLines(text, c.Max, "\n");
    EXPECT_EQ(Lines(text, "\n"), c.Want) << c.Name;
    // Each inserted break adds exactly one line, so the returned count equals the rise in pieces.
    EXPECT_EQ(breaks, c.Want.size() - Lines(c.Text, "\n").size()) << c.Name;
  }
}

TEST(DisplayLines, TakingTheBreaksOutGivesTheTextBack) {
  std::string original;
  // Builds about 200 KB of tags and two-byte characters, with a real CRLF only every 5000 pieces
  // (roughly 50 KB apart). Nearly every line is therefore far over 1000 bytes.
  for (int i = 0; original.size() < 200000; ++i) {
    original += i % 7 == 0 ? "caf\xC3\xA9 " : "<b>word</b>";
    if (i % 5000 == 0) {
      original += "\r\n";
    }
  }
  std::string text = original;
  const std::size_t breaks = BreakLongLines(text, 1000, "\r\n");
  // About 200 KB cut into lines of at most 1000 bytes needs around 200 breaks, so 150 is a floor
  // below that.
  EXPECT_GT(breaks, 150U);
  for (const std::string& line : Lines(text, "\r\n")) {
    EXPECT_LE(line.size(), 1000U);
  }
  // The inserted breaks are exactly the extra ones: removing them (the file's own come every
  // 5000 pieces, far apart) gives the original.
  std::string joined;
  for (const std::string& line : Lines(text, "\r\n")) {
    joined += line;
  }
  std::string originalJoined;
  for (const std::string& line : Lines(original, "\r\n")) {
    originalJoined += line;
  }
  EXPECT_EQ(joined, originalJoined);
  // If a break were added without being counted, or counted without being added, the line totals
  // would differ.
  EXPECT_EQ(Lines(text, "\r\n").size(), Lines(original, "\r\n").size() + breaks);
}

TEST(DisplayLines, LongestLineCountsBytesBetweenAnyLineEnds) {
  // A CRLF pair, a lone CR and a lone LF each end a line. Bytes are counted, not characters, so
  // "café" is 5.
  EXPECT_EQ(LongestLineBytes(""), 0U);
  EXPECT_EQ(LongestLineBytes("abc"), 3U);
  EXPECT_EQ(LongestLineBytes("ab\r\nabcd\rabc\n"), 4U);
  EXPECT_EQ(LongestLineBytes("\n\ncaf\xC3\xA9"), 5U);
}

}  // namespace
}  // namespace tesselo
