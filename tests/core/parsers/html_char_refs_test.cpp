#include "core/parsers/html_char_refs.h"

#include <gtest/gtest.h>

#include <string>

#include "core/parsers/html_parser.h"

namespace tesselo {
namespace {

std::string Decode(std::string_view aText, bool aFoldWhiteSpace = true) {
  std::string out(DecodedSizeBound(aText.size()), '\0');
  bool changed = false;
  out.resize(DecodeHtmlTextData(aText, aFoldWhiteSpace, out.data(), changed));
  EXPECT_EQ(changed, out != aText) << aText;
  return out;
}

TEST(HtmlCharRefs, TextShowsWhatABrowserShows) {
  struct TCase {
    const char* text;
    const char* shown;
  };
  const TCase cases[] = {
      // Named references beyond the handful typed most often.
      {"Informaci&oacute;n", "Informaci\xC3\xB3n"},
      {"a &rarr; b", "a \xE2\x86\x92 b"},
      {"&frac12;&ensp;&shy;&zwnj;", "\xC2\xBD\xE2\x80\x82\xC2\xAD\xE2\x80\x8C"},
      {"&nbsp;&nbsp;", "\xC2\xA0\xC2\xA0"},                   // not white space for folding
      {"&CounterClockwiseContourIntegral;", "\xE2\x88\xB3"},  // the longest name
      // Two code points, and more UTF-8 than the reference takes to write.
      {"&NotEqualTilde;", "\xE2\x89\x82\xCC\xB8"},
      {"&nGt;&nLt;", "\xE2\x89\xAB\xE2\x83\x92\xE2\x89\xAA\xE2\x83\x92"},
      // Upper-case and other old forms, also without ';' and before letters or digits.
      {"&AMP; &LT;&GT &QUOT;", "& <> \""},
      {"&copy 2024", "\xC2\xA9 2024"},
      {"&copy2024 &ampx &lt3",
       "\xC2\xA9"
       "2024 &x <3"},
      {"&amp", "&"},
      // The longest name wins; without ';' only an old name counts.
      {"&notin; &notit; &not", "\xE2\x88\x89 \xC2\xACit; \xC2\xAC"},
      {"&ltimes; &lt;imes", "\xE2\x8B\x89 <imes"},
      // Unknown or not references at all: kept as written.
      {"&foo; &Amp; &rarr &frac13 & b &; &", "&foo; &Amp; &rarr &frac13 & b &; &"},
      {"&frac12 &frac14", "\xC2\xBD \xC2\xBC"},  // old names, taken without ';'
      // Numeric references, with the browser's replacements.
      {"&#233;&#xE9&#XE9;&#65;",
       "\xC3\xA9\xC3\xA9\xC3\xA9"
       "A"},
      {"&#x80;&#150;&#x9F;&#x81;", "\xE2\x82\xAC\xE2\x80\x93\xC5\xB8\xC2\x81"},
      {"&#0;&#xD800;&#x110000;&#99999999999;", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"&#x1F600;", "\xF0\x9F\x98\x80"},
      {"&#; &#x; &#xg", "&#; &#x; &#xg"},
      // White space folding around references.
      {"a \n\t &amp;  b", "a & b"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Decode(c.text), c.shown) << "text: " << c.text;
  }
  EXPECT_EQ(Decode("a\n\n&lt;", false), "a\n\n<");
}

TEST(HtmlCharRefs, ReferencesThatGrowFitTheRoomOfTheWholeText) {
  std::string text;
  std::string shown;
  for (int i = 0; i < 5000; ++i) {
    text += "&nGt;";
    shown += "\xE2\x89\xAB\xE2\x83\x92";
  }
  EXPECT_TRUE(Decode(text) == shown);
  // Through the parser, whose text store and buffer are sized the same way.
  std::string copy;
  TNuHtmlNodeList nodes;
  ASSERT_TRUE(TMyHtmlParser::ParseHtml("page.html", "<p>" + text, copy, {.NodeList = &nodes}));
  EXPECT_TRUE(nodes.Nodes(1)->Content() == shown);
  EXPECT_TRUE(copy.ends_with(shown));
  std::string copyOnly;
  ASSERT_TRUE(TMyHtmlParser::ParseHtml("page.html", "<p>" + text, copyOnly));
  EXPECT_TRUE(copyOnly.ends_with(shown));
}

TEST(HtmlCharRefs, TitleAndTextReachTheNodesAndThePageCopyDecoded) {
  TNuHtmlNodeList nodes;
  std::string copy;
  ASSERT_TRUE(TMyHtmlParser::ParseHtml(
      "page.html", "<title>&copy 2024 &rarr; Informaci&oacute;n</title><p>&frac12; &AMP; &lt;b&gt;",
      copy, {.NodeList = &nodes}));
  ASSERT_EQ(nodes.Count(), 5);
  EXPECT_EQ(nodes.Nodes(1)->Content(), "\xC2\xA9 2024 \xE2\x86\x92 Informaci\xC3\xB3n");
  EXPECT_EQ(nodes.Nodes(4)->Content(), "\xC2\xBD & <b>");
  // The copy writes the characters themselves, escaping only what markup needs.
  EXPECT_NE(copy.find(">\xC2\xA9 2024 \xE2\x86\x92 Informaci\xC3\xB3n</title>"), std::string::npos);
  EXPECT_NE(copy.find(">\xC2\xBD &amp; &lt;b&gt;"), std::string::npos) << copy;
}

}  // namespace
}  // namespace tesselo
