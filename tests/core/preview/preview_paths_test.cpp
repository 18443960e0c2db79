/*
 * Checks the preview's path rules. The MIME type comes from a path's last segment, and a textual
 * test decides whether a path lies inside a folder under POSIX or Windows rules. The SiteTree
 * cases then work on real files to find the site root and decide which paths may be served. The
 * pure checks touch no disk. The fixture gives each test its own scratch tree, so links, hidden
 * entries and missing files can be set up freely.
 */
#include "core/preview/preview_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tesselo {
namespace {

// The extension is taken from the last segment only: "/s.css/noext" has a dot earlier in the path
// but still gets the fallback type, and a double extension such as .tar.gz falls back too.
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

// Segments are compared whole, so "/site2" is not inside "/site" even though it starts with the
// same characters. ".." is resolved before the comparison, so "/site/../etc/passwd" lands outside.
// A relative path is not inside even "/".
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

// The drive letter takes part in the comparison, so the same folder on D: is outside C:\site. Case
// is ignored in both the drive and the folder names.
TEST(IsPathInsideFolder, WindowsIgnoresCaseAndKeepsTheDrive) {
  const auto win = TPathStyle::Windows;
  EXPECT_TRUE(IsPathInsideFolder("C:\\Site\\A.html", "c:\\site", win));
  EXPECT_TRUE(IsPathInsideFolder("C:\\site\\css\\.\\x.css", "C:\\site\\", win));
  EXPECT_FALSE(IsPathInsideFolder("C:\\site\\..\\..\\..\\windows", "C:\\site", win));
  EXPECT_FALSE(IsPathInsideFolder("D:\\site\\a", "C:\\site", win));
}

namespace fs = std::filesystem;

// A scratch folder tree under the system's temporary folder, removed afterwards.
class SiteTree : public ::testing::Test {
 protected:
  // The run's random seed and the test's name go into the folder name, so each test builds its own
  // tree.
  void SetUp() override {
    FBase = fs::temp_directory_path() /
            ("tesselo-site-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clearing first removes anything left by an earlier run that never reached TearDown.
    fs::remove_all(FBase);
    fs::create_directories(FBase);
    // Resolving links in the temporary folder's own path lets paths built from FBase compare equal
    // to fully resolved paths.
    FBase = fs::canonical(FBase);
  }
  void TearDown() override { fs::remove_all(FBase); }
  // Creates the parent folders, writes one byte and returns the absolute path.
  std::string Make(const std::string& aRelative) {
    const fs::path path = FBase / aRelative;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
    return path.string();
  }
  // Only composes a path and creates nothing, so it serves for paths that must stay missing.
  std::string At(const std::string& aRelative) const { return (FBase / aRelative).string(); }
  fs::path FBase;
};

// home holds a .git of its own, so this case checks that the upward search stops below home.
TEST_F(SiteTree, RootIsTheNearestProjectFolderButNeverHome) {
  Make("home/proj/package.json");
  Make("home/proj/pages/sub/index.html");
  Make("home/loose/index.html");
  Make("home/.git/HEAD");
  const std::string home = At("home");
  EXPECT_EQ(FindPreviewSiteRoot(At("home/proj/pages/sub"), home), At("home/proj"));
  // No marker below the home folder: the page's own folder; home's own ".git" does not count.
  EXPECT_EQ(FindPreviewSiteRoot(At("home/loose"), home), At("home/loose"));
  // An empty ".git" folder is enough to mark a project root.
  fs::create_directories(At("home/repo/.git"));
  Make("home/repo/docs/a.html");
  EXPECT_EQ(FindPreviewSiteRoot(At("home/repo/docs"), home), At("home/repo"));
}

// link.txt and up are inside the root by name but lead out of it through links, so they are
// refused once resolved. Hidden entries such as .git and .env are refused even inside the root.
TEST_F(SiteTree, ServesOnlyInsideTheRootAfterLinksAndNothingHidden) {
  const std::string root = At("site");
  const std::string inside = Make("site/css/site.css");
  Make("secret.txt");
  Make("site/.git/config");
  Make("site/.env");
  fs::create_symlink(At("secret.txt"), At("site/link.txt"));
  fs::create_directory_symlink(FBase, At("site/up"));
  struct Case {
    std::string Path;
    bool Served;
  };
  const Case cases[] = {
      {inside, true},
      {At("site/pages/../css/site.css"), true},
      {At("site/unsaved/new.css"), true},  // not on disk yet: an editor may hold it
      {At("secret.txt"), false},
      {At("site/../secret.txt"), false},
      {At("site/link.txt"), false},
      {At("site/up/secret.txt"), false},
      {At("site/.git/config"), false},
      {At("site/.env"), false},
      {"relative/site.css", false},
  };
  for (const Case& c : cases) {
    // An empty result means refused; otherwise the result is the path to serve.
    EXPECT_EQ(!ServablePathInSite(c.Path, root).empty(), c.Served) << c.Path;
  }
  EXPECT_EQ(ServablePathInSite(inside, root), inside);
  // An empty root serves nothing, even for a file that exists.
  EXPECT_EQ(ServablePathInSite(inside, ""), "");
}

}  // namespace
}  // namespace tesselo
