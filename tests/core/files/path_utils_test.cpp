/*
 * Checks the path helpers against expected answers for both Windows and POSIX path styles. The
 * areas covered are root and absoluteness tests, name and folder comparison, extensions, relative
 * and absolute conversion, path validity, folder writability and the version string. Every helper
 * takes the style as an argument, so Windows rules are checked on any host. Only the writability
 * test and the existing-folder check touch the real file system. Table-driven tests loop over rows
 * under SCOPED_TRACE, so a failing row reports its own path and style.
 */
#include "core/files/path_utils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace tesselo {
namespace {

// Short aliases keep the case tables readable; W and P pick the rule set each call applies.
constexpr auto W = TPathStyle::Windows;
constexpr auto P = TPathStyle::Posix;

// The three predicates are checked separately on every row. Per the table, "C:/x/y" has a root and
// is local but is not absolute. "/home/a" counts for nothing under Windows rules. A bare "c:\" is
// none of the three. Under POSIX, "/" is absolute but has no root and is not local.
TEST(PathUtils, RootTests) {
  struct Case {
    const char* Path;
    TPathStyle Style;
    // The three flags are the expected results of the three calls below, in the same order.
    bool Absolute, HasRoot, Local;
  };
  const Case cases[] = {
      {R"(\\ab)", W, false, true, true},  // two backslashes and two letters: 4 characters
      {R"(\\abc)", W, true, true, true},  // five characters
      {R"(C:\a)", W, true, true, true},      {R"(c:\)", W, false, false, false},
      {R"([:\x)", W, true, true, false},  // the six signs between Z and a count as "letters"
      {R"(1:\x)", W, false, true, false},    {"C:/x/y", W, false, true, true},
      {"Untitled1", W, false, false, false}, {"/home/a", W, false, false, false},
      {"/home/a", P, true, true, true},      {"/", P, true, false, false},
      {"a/b", P, false, false, false},       {R"(C:\a)", P, false, false, false},
      {"", W, false, false, false},          {"", P, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Path) + (c.Style == W ? " (Windows)" : " (POSIX)"));
    EXPECT_EQ(IsAbsolutePath(c.Path, c.Style), c.Absolute);
    EXPECT_EQ(HasPathRoot(c.Path, c.Style), c.HasRoot);
    EXPECT_EQ(IsLocalFileName(c.Path, c.Style), c.Local);
  }
}

// Under Windows rules, names match regardless of case and a trailing separator. Under POSIX, only
// the trailing slash is ignored, so "/x/" and "/X" differ. Two empty names never match as files,
// but do match as folders under Windows.
TEST(PathUtils, SameFileNameAndFolder) {
  EXPECT_FALSE(SameFileName("", "", W));
  EXPECT_TRUE(SameFolder("", "", W));
  EXPECT_TRUE(SameFileName(R"(C:\x\)", R"(c:\X)", W));
  EXPECT_TRUE(SameFolder(R"(C:\x\)", R"(c:\X)", W));
  EXPECT_FALSE(SameFileName("/x/", "/X", P));
  EXPECT_TRUE(SameFileName("/x/", "/x", P));
  EXPECT_FALSE(SameFileName("", "", P));
  EXPECT_TRUE(SameFolder("/", "/", P));
  EXPECT_FALSE(SameFolder("/", "", P));
}

// Only the last extension of the final component goes. Dots in folder names are ignored, and a
// name that starts with a dot keeps it, as ".bashrc" shows. The HTML and CSS checks ignore case
// and look only at the last extension.
TEST(PathUtils, NamesAndExtensions) {
  EXPECT_EQ(RemoveFileExt(R"(C:\a.b\page.html)", W), R"(C:\a.b\page)");
  EXPECT_EQ(RemoveFileExt(R"(C:\a.b\page)", W), R"(C:\a.b\page)");
  EXPECT_EQ(RemoveFileExt("/a.b/page.tar.gz", P), "/a.b/page.tar");
  EXPECT_EQ(RemoveFileExt("/home/.bashrc", P), "/home/.bashrc");
  EXPECT_EQ(EnsureDotPrefix("css"), ".css");
  EXPECT_EQ(EnsureDotPrefix(".css"), ".css");
  EXPECT_TRUE(IsHtmlFileName("A.XHTML"));
  EXPECT_TRUE(IsHtmlFileName("a.Htm"));
  EXPECT_FALSE(IsHtmlFileName("a.html.bak"));
  EXPECT_TRUE(IsCssFileName("x.CSS"));
  // The extracted folder keeps its trailing separator.
  EXPECT_EQ(ExtractFilePath(R"(C:\a\b.html)", W), R"(C:\a\)");
  EXPECT_EQ(ExtractFileName("/a/b.html", P), "b.html");
}

TEST(PathUtils, RelativeAndAbsolute) {
  struct Case {
    const char* File;
    const char* Base;
    TPathStyle Style;
    // An empty expected result means no relative path exists, as for a file on another drive or a
    // relative file name.
    const char* Relative;
  };
  const Case cases[] = {
      {R"(C:\site\a.html)", R"(C:\site\)", W, R"(.\a.html)"},
      {R"(C:\site\css\a.css)", R"(c:\SITE)", W, R"(.\css\a.css)"},
      {R"(C:\site\img\a.png)", R"(C:\site\pages\deep)", W, R"(..\..\img\a.png)"},
      {R"(D:\a.png)", R"(C:\site)", W, ""},
      {R"(\\srv\share\x\a.png)", R"(\\srv\share\y)", W, R"(..\x\a.png)"},
      {"/site/img/a.png", "/site/pages/", P, "../img/a.png"},
      {"/site/a.html", "/site", P, "./a.html"},
      {"/Site/a.html", "/site", P, "../Site/a.html"},
      {"relative/a.html", "/site", P, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.File) + " from " + c.Base);
    const std::string relative = GetRelativePath(c.File, c.Base, c.Style);
    EXPECT_EQ(relative, c.Relative);
    // Only POSIX rows are turned back into absolute paths and compared. Example: "../img/a.png"
    // against "/site/pages/" goes up to "/site" and gives "/site/img/a.png" again.
    if (!relative.empty() && c.Style == P) {
      EXPECT_EQ(GetAbsolutePath(relative, c.Base, c.Style), c.File);
    }
  }
  EXPECT_EQ(GetAbsolutePath(R"(..\img\.\a.png)", R"(C:\site\pages)", W), R"(C:\site\img\a.png)");
  EXPECT_EQ(GetAbsolutePath("css/../x.css", R"(C:\site\)", W), R"(C:\site\x.css)");
  // Surplus ".." steps stop at the drive root, so three steps up from "C:\x" still give "C:\a".
  EXPECT_EQ(GetAbsolutePath(R"(..\..\..\a)", R"(C:\x)", W), R"(C:\a)");
  // A UNC share behaves as a root: ".." cannot climb above "\\srv\share".
  EXPECT_EQ(GetAbsolutePath(R"(..\a)", R"(\\srv\share)", W), R"(\\srv\share\a)");
  EXPECT_EQ(GetAbsolutePath("../../a b/./c.css", "/site/pages/", P), "/a b/c.css");
  // A trailing slash on the relative part survives into the result.
  EXPECT_EQ(GetAbsolutePath("sub/", "/site", P), "/site/sub/");
}

TEST(PathUtils, ValidPathNames) {
  EXPECT_TRUE(IsValidPathName(R"(C:\My Site\a.html)", true, W));
  EXPECT_FALSE(IsValidPathName(R"(C:\My Site\a?.html)", true, W));
  EXPECT_FALSE(IsValidPathName(R"(C:\a\b:c)", true, W));
  EXPECT_FALSE(IsValidPathName("a.html", true, W));
  EXPECT_FALSE(IsValidPathName(R"([:\a.html)", true, W));
  EXPECT_FALSE(IsValidPathName(R"(\\srv|x\share\a)", true, W));
  // A 256-character name after the drive is refused.
  EXPECT_FALSE(IsValidPathName(std::string(R"(C:\)") + std::string(256, 'a'), true, W));
  // POSIX rules accept '?' and ':' in names, which Windows rules refuse.
  EXPECT_TRUE(IsValidPathName("/tmp/a?b:c.html", true, P));
  EXPECT_FALSE(IsValidPathName("tmp/a.html", true, P));
  EXPECT_FALSE(IsValidPathName("/" + std::string(256, 'a'), true, P));
  // The length argument keeps the embedded NUL byte in the string, and such a path is refused.
  EXPECT_FALSE(IsValidPathName(std::string("/a\0b", 4), true, P));
  const std::string existing = std::filesystem::temp_directory_path().string();
  EXPECT_TRUE(IsValidPathName(existing, true, P));
  // The same existing folder is accepted with the flag true and refused with it false.
  EXPECT_FALSE(IsValidPathName(existing, false, P));
}

// CanWriteToFolder must not touch a user file that already sits in the folder, here one named
// tmp.txt.
TEST(PathUtils, CanWriteToFolderLeavesTheUsersFilesAlone) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "tesselo-write-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in its buffer, so the template must be a writable std::string
  // rather than a literal.
  const std::filesystem::path dir = ::mkdtemp(tmpl.data());
  std::ofstream(dir / "tmp.txt") << "the user's own notes";
  EXPECT_TRUE(CanWriteToFolder(dir.string()));
  // Exactly one entry remains, so the write check leaves no file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
  std::ifstream in(dir / "tmp.txt");
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "the user's own notes");
  EXPECT_FALSE(CanWriteToFolder((dir / "missing").string()));
  if (::geteuid() != 0) {  // root writes everywhere
    // Leaving only read and execute removes the write bit while the folder stays listable.
    std::filesystem::permissions(
        dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(CanWriteToFolder(dir.string()));
    // Write permission is restored first, so remove_all can delete the folder's contents.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
  }
  std::filesystem::remove_all(dir);
}

TEST(PathUtils, AppVersionHasFourParts) {
  const std::string version = GetAppVersionStr();
  // The version must have exactly three dots, that is four parts, and its last part must be 0.
  EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 3);
  EXPECT_TRUE(version.ends_with(".0"));
}

}  // namespace
}  // namespace tesselo
