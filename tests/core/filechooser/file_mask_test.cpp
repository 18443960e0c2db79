/*
 * SupportedFileMask turns an empty mask into the program's own semicolon-separated list of
 * editable extensions and passes any other mask through. SplitFileMask cuts a mask into trimmed,
 * non-empty patterns. Listed applies both to five sample names with fnmatch.
 */
#include "core/filechooser/file_mask.h"

#include <fnmatch.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tesselo {
namespace {

TEST(FileMask, DefaultsToTheEditableExtensions) {
  const std::string mask = SupportedFileMask("");
  EXPECT_TRUE(mask.starts_with("*.htm;*.html;")) << mask;
  EXPECT_NE(mask.find("*.css"), std::string::npos);
  // No pattern in the default list ends in a bare dot before its separator.
  EXPECT_EQ(mask.find(".;"), std::string::npos);
  EXPECT_EQ(SupportedFileMask("*.png"), "*.png");
  EXPECT_EQ(SplitFileMask(" *.a ;;*.b;"), (std::vector<std::string>{"*.a", "*.b"}));
  EXPECT_TRUE(SplitFileMask("").empty());
}

// Which files of a folder a mask lists, matched as the folder list matches its name filters.
std::string Listed(const std::string& aMask) {
  std::string listed;
  // Names are tried in a fixed order, and each is added once at its first matching pattern; the
  // result is the matching names, space-separated, in that order.
  for (const char* name : {"a.html", "b.css", "c.js", "d.txt", "e.png"}) {
    for (const std::string& pattern : SplitFileMask(SupportedFileMask(aMask))) {
      if (fnmatch(pattern.c_str(), name, 0) == 0) {
        listed += listed.empty() ? name : std::string(" ") + name;
        break;
      }
    }
  }
  return listed;
}

TEST(FileMask, ListsTheFilesOfAFolder) {
  struct TCase {
    const char* Mask;
    const char* Listed;
  };
  const TCase cases[] = {
      {"", "a.html b.css c.js d.txt"},  // the program's own list
      {"*.png", "e.png"},
      {"*.css;*.js", "b.css c.js"},
      {" *.css ; *.txt ;", "b.css d.txt"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Listed(c.Mask), c.Listed) << "mask \"" << c.Mask << "\"";
  }
}

}  // namespace
}  // namespace tesselo
