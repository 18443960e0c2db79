#include "core/preview/page_copy_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "core/parsers/html_node.h"
#include "core/parsers/html_parser.h"

namespace tesselo {
namespace {

// The 0-based line of the 1-based code-point position aPos in aText.
int LineAt(const std::string& aText, int aPos) {
  int line = 0;
  for (int i = 0; i < aPos - 1 && i < static_cast<int>(aText.size()); ++i) {
    line += aText[static_cast<std::size_t>(i)] == '\n' ? 1 : 0;
  }
  return line;
}

// The source line a place of the page copy goes back to, found as the preview finds it: through
// the element's id and where the parse put its start tag.
int SourceLine(const std::string& aSource, int aCopyLine, int aCopyColumn) {
  TNuHtmlNodeList nodes;
  std::string copy;
  THtmlParseOptions options;
  options.NodeList = &nodes;
  EXPECT_TRUE(TMyHtmlParser::ParseHtml("page.html", aSource, copy, options));
  const std::optional<TCopyPlace> place = TPageCopyLines(copy).PlaceOf(aCopyLine, aCopyColumn);
  if (!place) {
    return -1;
  }
  const TNuHtmlNode* node = nodes.FindNodeByUID(place->PageId);
  EXPECT_NE(node, nullptr);
  if (node == nullptr) {
    return -1;
  }
  return SourceLineOf(*place, LineAt(aSource, node->PosStart()),
                      LineAt(aSource, node->PosEnd() - 1));
}

// The 1-based line and column of aNeedle in the page copy of aSource (ASCII).
std::pair<int, int> CopyPlaceOf(const std::string& aSource, const std::string& aNeedle) {
  std::string copy;
  EXPECT_TRUE(TMyHtmlParser::ParseHtml("page.html", aSource, copy));
  const std::size_t at = copy.find(aNeedle);
  EXPECT_NE(at, std::string::npos) << copy;
  const std::size_t lineStart = copy.rfind('\n', at) + 1;  // npos + 1 is 0
  return {LineAt(copy, static_cast<int>(at) + 1) + 1, static_cast<int>(at - lineStart) + 1};
}

int SourceLineOfNeedle(const std::string& aSource, const std::string& aNeedle,
                       bool aWithColumn = true) {
  const auto [line, column] = CopyPlaceOf(aSource, aNeedle);
  return SourceLine(aSource, line, aWithColumn ? column : 0);
}

// The copy writes start tags anew and folds the white space between tags: a tag over several
// lines takes one there, and so do elements on lines of their own, so the lines of what follows
// differ between copy and source, and only the element's own start tag tells.
TEST(PageCopyLines, ScriptLinesGoBackToTheSourceThroughTheirElement) {
  const std::string source =
      "<!DOCTYPE html>\n"                             // 0
      "<html>\n"                                      // 1
      "<head\n"                                       // 2
      "   lang=\"en\"\n"                              // 3
      "   data-x=\"1\">\n"                            // 4
      "<script>\n"                                    // 5
      "  var a = 1;\n"                                // 6
      "  console.log('first');\n"                     // 7
      "</script></head>\n"                            // 8
      "<body><p>x</p>\n"                              // 9
      "<script>console.log('same line');</script>\n"  // 10
      "<button\n"                                     // 11
      "  class=\"b\"\n"                               // 12
      "  onclick=\"go()\">Go</button>\n"              // 13
      "</body></html>\n";
  EXPECT_EQ(SourceLineOfNeedle(source, "console.log('first')"), 7);
  // Without a column the end of the line counts: still the script on that line.
  EXPECT_EQ(SourceLineOfNeedle(source, "console.log('first')", false), 7);
  EXPECT_EQ(SourceLineOfNeedle(source, "console.log('same line')"), 10);
  // An event handler attribute is inside its start tag, which the copy writes on one line: the
  // place is the tag's first line.
  EXPECT_EQ(SourceLineOfNeedle(source, "go()"), 11);
}

TEST(PageCopyLines, TagLikeTextInAScriptIsNoElement) {
  const std::string source =
      "<body>\n<script>\nvar s = '<p lumeid=\"99\">';\nthrow new Error(s);\n</script>\n</body>";
  EXPECT_EQ(SourceLineOfNeedle(source, "throw"), 3);
}

TEST(PageCopyLines, PlacesOutsideTheCopy) {
  const std::string copy = "plain text\n<p lumeid=\"5\">a</p>";
  const TPageCopyLines lines(copy);
  EXPECT_FALSE(lines.PlaceOf(1, 3).has_value());  // before any element
  EXPECT_FALSE(lines.PlaceOf(0, 1).has_value());
  EXPECT_FALSE(lines.PlaceOf(3, 1).has_value());
  const auto place = lines.PlaceOf(2, 20);
  ASSERT_TRUE(place.has_value());
  EXPECT_EQ(place->PageId, 5);
  EXPECT_FALSE(place->InStartTag);
  EXPECT_EQ(place->LineOffset, 0);
  // A column past the line's end stays on the line.
  EXPECT_EQ(lines.PlaceOf(2, 500)->PageId, 5);
}

TEST(PageCopyLines, ColumnsCountUtf16Units) {
  // "😀" is two units and four bytes: column 4 is the '<' after it and the space.
  const std::string copy = "<b lumeid=\"1\">\n\xF0\x9F\x98\x80 <i lumeid=\"2\">x</i>";
  const TPageCopyLines lines(copy);
  EXPECT_EQ(lines.PlaceOf(2, 3)->PageId, 1);
  EXPECT_EQ(lines.PlaceOf(2, 4)->PageId, 2);
  EXPECT_TRUE(lines.PlaceOf(2, 5)->InStartTag);
}

}  // namespace
}  // namespace tesselo
