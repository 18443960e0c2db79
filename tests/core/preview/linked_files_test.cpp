/*
 * Checks how the linked-file list is built: cutting a lume_reload parameter from URLs, reading the
 * JSON report of linked files, and sorting the entries for display. RemoveCssReloadUrlParam cuts
 * the parameter even with no separator in front of it. RemoveListReloadUrlParam cuts it only when
 * a ? or & comes before it.
 */
#include "core/preview/linked_files.h"

#include <gtest/gtest.h>

namespace tesselo {
namespace {

TEST(RemoveCssReloadUrlParam, CutsTheParameterAndItsSeparator) {
  // The parameter goes together with its ? or &; with no separator it is cut from right after the
  // extension; an empty URL stays empty.
  const std::pair<const char*, const char*> cases[] = {
      {"http://x/a.css?lume_reload=123", "http://x/a.css"},
      {"http://x/a.css?v=2&lume_reload=123", "http://x/a.css?v=2"},
      {"http://x/a.csslume_reload=1", "http://x/a.css"},
      {"http://x/a.css?v=2", "http://x/a.css?v=2"},
      {"", ""},
  };
  for (const auto& [url, expected] : cases) {
    EXPECT_EQ(RemoveCssReloadUrlParam(url), expected) << url;
  }
}

TEST(RemoveListReloadUrlParam, PrefersTheQuestionMarkForm) {
  EXPECT_EQ(RemoveListReloadUrlParam("file:///s/a.css?lume_reload=9"), "file:///s/a.css");
  EXPECT_EQ(RemoveListReloadUrlParam("file:///s/a.css?v=1&lume_reload=9"), "file:///s/a.css?v=1");
  // Without a separator before it the parameter is not this list's to cut.
  EXPECT_EQ(RemoveListReloadUrlParam("file:///s/a.csslume_reload=9"),
            "file:///s/a.csslume_reload=9");
}

TEST(BuildExternalFileList, StripsReloadSplitsNamesAndSortsIgnoringCase) {
  const std::vector<TLinkedFileEntry> entries = {
      {"js", "http://x/js/Zeta.js"},
      {"css", "http://x/css/site.css?lume_reload=1700000000000"},
      {"css", "http://x/css/Base.css?v=3"},
      {"js", "http://x/js/alpha.js"},
      {"css", "http://x/"},
  };
  // Each entry keeps its raw link, gets a URL without the reload parameter and is split into name
  // and extension; entries sort by type (css before js), then by name ignoring case, with the
  // nameless URL first among the css ones.
  const auto list = BuildExternalFileList(entries);
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[0].FullUrl, "http://x/");
  EXPECT_EQ(list[0].DisplayText(), "css: http://x/");
  EXPECT_EQ(list[1].FileName, "Base");
  EXPECT_EQ(list[1].FileExt, ".css");
  EXPECT_EQ(list[1].FullUrl, "http://x/css/Base.css?v=3");
  EXPECT_EQ(list[2].FullUrl, "http://x/css/site.css");
  EXPECT_EQ(list[2].RawLink, "http://x/css/site.css?lume_reload=1700000000000");
  // A named entry shows its bare file name; the nameless one shows its type before the URL.
  EXPECT_EQ(list[2].DisplayText(), "site.css");
  EXPECT_EQ(list[3].FileName, "alpha");
  EXPECT_EQ(list[4].FileName, "Zeta");
}

TEST(ParseLinkedFileReport, SkipsMalformedEntriesAndNonArrays) {
  // Only objects with string fileType and link are kept; a numeric fileType, a bare string and a
  // missing fileType are skipped.
  const auto entries = ParseLinkedFileReport(
      R"([{"fileType":"css","link":"a.css"},{"fileType":1,"link":"b"},"x",{"link":"c.js"}])");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Link, "a.css");
  // JSON that is not an array and text that is not JSON both give an empty list.
  EXPECT_TRUE(ParseLinkedFileReport("{}").empty());
  EXPECT_TRUE(ParseLinkedFileReport("not json").empty());
}

}  // namespace
}  // namespace tesselo
