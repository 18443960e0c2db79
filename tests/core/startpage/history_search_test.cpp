/*
 * Checks how the start page's history search box reads typed text. ParseHistorySearchFilter turns
 * it into a filter. ChooseEmptyHistoryHint and EmptyHistoryHintText pick what to say when no entry
 * matches.
 */
#include "core/startpage/history_search.h"

#include <gtest/gtest.h>

namespace tesselo {
namespace {

TEST(HistorySearchFilter, StarsMeanEverythingAndStarDotBecomesDot) {
  // The cases pin the edge rules. Blank text, "*" and " *.* " mean no filter, and a star before a
  // dot is dropped. "**", "x*" and "*." are not read as everything; "*." becomes ".".
  const struct {
    const char* Typed;
    const char* Filter;
  } cases[] = {
      {"", ""},          {"  ", ""},           {"*", ""},          {" *.* ", ""},
      {"*.css", ".css"}, {"a*.b*.c", "a.b.c"}, {"index", "index"}, {" site/a ", "site/a"},
      {"**", "**"},      {"*.", "."},          {"x*", "x*"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseHistorySearchFilter(c.Typed), c.Filter) << c.Typed;
  }
}

TEST(HistorySearchHint, FollowsWhatTheTextNames) {
  // As the cases show, the first flag leads to OpenFile and the second to BrowseFolder. With
  // neither, the text alone decides: empty text means no history yet, a URL means open it, and
  // anything else means nothing found.
  EXPECT_EQ(ChooseEmptyHistoryHint("", false, false), TEmptyHistoryHint::NoHistoryYet);
  EXPECT_EQ(ChooseEmptyHistoryHint("zzz", false, false), TEmptyHistoryHint::NothingFound);
  EXPECT_EQ(ChooseEmptyHistoryHint("/tmp/a.html", true, false), TEmptyHistoryHint::OpenFile);
  EXPECT_EQ(ChooseEmptyHistoryHint("/tmp", false, true), TEmptyHistoryHint::BrowseFolder);
  EXPECT_EQ(ChooseEmptyHistoryHint("https://example.com", false, false),
            TEmptyHistoryHint::OpenUrl);
  EXPECT_EQ(EmptyHistoryHintText(TEmptyHistoryHint::NoHistoryYet),
            "Recent html file and web preview history will be listed here, if any.");
  EXPECT_EQ(EmptyHistoryHintText(TEmptyHistoryHint::BrowseFolder),
            "Press <Enter> to browse folder.");
}

}  // namespace
}  // namespace tesselo
