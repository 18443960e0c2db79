#include "core/files/distinct_path_tails.h"

#include <gtest/gtest.h>

namespace tesselo {
namespace {

TEST(DistinctPathTails, ShowsOnlyWhatTellsPathsApart) {
  struct TCase {
    std::vector<std::string> Paths;
    std::vector<std::string> Tails;
  };
  const TCase cases[] = {
      {{}, {}},
      {{"/site/index.html", "/site/css/site.css"}, {"index.html", "site.css"}},
      {{"/site/css/index.html", "/site/docs/index.html", "/site/a.js"},
       {"css/index.html", "docs/index.html", "a.js"}},
      // Only the paths that share a name grow; the folders they share are left out.
      {{"/a/x/index.html", "/b/x/index.html", "/b/y/index.html"},
       {"a/x/index.html", "b/x/index.html", "y/index.html"}},
      {{"C:\\web\\one\\page.htm", "C:\\web\\two\\page.htm"}, {"one\\page.htm", "two\\page.htm"}},
      // New documents have a name without a folder.
      {{"Noname1.html", "/site/Noname1.html"}, {"Noname1.html", "site/Noname1.html"}},
      {{"/same/page.html", "/same/page.html"}, {"page.html", "page.html"}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(DistinctPathTails(c.Paths), c.Tails) << (c.Paths.empty() ? "" : c.Paths[0]);
  }
}

}  // namespace
}  // namespace tesselo
