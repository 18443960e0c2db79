#include "core/preview/preview_paths.h"

#include <gtest/gtest.h>

namespace tesselo {
namespace {

TEST(PreviewMimeTypeForPath, ByLastSegmentsExtensionIgnoringCase) {
  const std::pair<const char*, const char*> cases[] = {
      {"/s/index.HTML", "text/html"},
      {"/s/a.css", "text/css"},
      {"/s/a.js", "application/javascript"},
      {"/s/logo.PNG", "image/png"},
      {"/s/f.woff2", "font/woff2"},
      {"/s/icon.svg", "image/svg+xml"},
      {"/s/data.json", "application/json"},
      {"/s.css/noext", "application/octet-stream"},
      {"/s/archive.tar.gz", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases) {
    EXPECT_EQ(PreviewMimeTypeForPath(path), type) << path;
  }
}

TEST(IsPathInsideFolder, PosixResolvesDotsAndComparesWholeSegments) {
  const auto posix = TPathStyle::Posix;
  EXPECT_TRUE(IsPathInsideFolder("/site/a.html", "/site", posix));
  EXPECT_TRUE(IsPathInsideFolder("/site/css/../img/a.png", "/site/", posix));
  EXPECT_TRUE(IsPathInsideFolder("/site", "/site", posix));
  EXPECT_FALSE(IsPathInsideFolder("/site/../etc/passwd", "/site", posix));
  EXPECT_FALSE(IsPathInsideFolder("/site2/a.html", "/site", posix));
  EXPECT_FALSE(IsPathInsideFolder("/Site/a.html", "/site", posix));
  EXPECT_FALSE(IsPathInsideFolder("/../../etc", "/site", posix));
  EXPECT_FALSE(IsPathInsideFolder("site/a.html", "/", posix));
}

TEST(IsPathInsideFolder, WindowsIgnoresCaseAndKeepsTheDrive) {
  const auto win = TPathStyle::Windows;
  EXPECT_TRUE(IsPathInsideFolder("C:\\Site\\A.html", "c:\\site", win));
  EXPECT_TRUE(IsPathInsideFolder("C:\\site\\css\\.\\x.css", "C:\\site\\", win));
  EXPECT_FALSE(IsPathInsideFolder("C:\\site\\..\\..\\..\\windows", "C:\\site", win));
  EXPECT_FALSE(IsPathInsideFolder("D:\\site\\a", "C:\\site", win));
}

}  // namespace
}  // namespace tesselo
