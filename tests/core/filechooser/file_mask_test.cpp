#include "core/filechooser/file_mask.h"

#include <gtest/gtest.h>

namespace tesselo {
namespace {

TEST(FileMask, DefaultsToTheEditableExtensions) {
  const std::string mask = SupportedFileMask("");
  EXPECT_TRUE(mask.starts_with("*.htm;*.html;")) << mask;
  EXPECT_NE(mask.find("*.css"), std::string::npos);
  EXPECT_EQ(mask.find(".;"), std::string::npos);
  EXPECT_EQ(SupportedFileMask("*.png"), "*.png");
  EXPECT_EQ(SplitFileMask(" *.a ;;*.b;"), (std::vector<std::string>{"*.a", "*.b"}));
  EXPECT_TRUE(SplitFileMask("").empty());
}

}  // namespace
}  // namespace tesselo
