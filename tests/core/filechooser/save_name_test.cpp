/*
 * Tests the save dialog's name helpers. They join a folder and a typed name, and give the verdict
 * and message CheckSaveFileName returns for a path. ResolveTypedSavePlace splits a typed path into
 * a folder to browse and a file name, and SaveNameStemLength gives the length of a name's stem.
 */
#include "core/filechooser/save_name.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../settings/settings_test_support.h"

namespace tesselo {
namespace {

TEST(SaveName, FullPathIsTheFolderPlusTheTrimmedName) {
  EXPECT_EQ(GetSaveFullPathFileName("/tmp/site", "  a.html "), "/tmp/site/a.html");
  EXPECT_EQ(GetSaveFullPathFileName("/tmp/site/", "a.html"), "/tmp/site/a.html");
  // With TPathStyle::Windows the separator is a backslash. The default style adds a slash only
  // when the folder does not already end in one.
  EXPECT_EQ(GetSaveFullPathFileName("C:\\site", "a.html", TPathStyle::Windows), "C:\\site\\a.html");
}

TEST(SaveName, ValidationMessages) {
  const testing::TempFolder dir;
  const std::string existing = dir.Touch("old.html");
  std::filesystem::create_directories(dir.File("sub"));
  // Folder() ends in a separator, so this names a file directly in dir whose 300-character name is
  // expected to be rejected as invalid rather than as a missing folder.
  const std::string tooLong = dir.Folder() + std::string(300, 'n') + ".html";
  // A missing parent gives FolderMissing, naming that folder with its trailing slash. The folder
  // itself or an existing subfolder gives InvalidPath, and only FileExists asks a question.
  const struct {
    std::string Path;
    TSaveNameCheck Check;
    std::string Message;
  } cases[] = {
      {dir.File("new.html"), TSaveNameCheck::Valid, ""},
      {dir.File("nowhere/new.html"), TSaveNameCheck::FolderMissing,
       "The path is invalid for saving files: " + dir.File("nowhere/")},
      {tooLong, TSaveNameCheck::InvalidPath, "Invalid path: " + tooLong},
      {dir.Folder(), TSaveNameCheck::InvalidPath, "Invalid path: " + dir.Folder()},
      {dir.File("sub"), TSaveNameCheck::InvalidPath, "Invalid path: " + dir.File("sub")},
      {existing, TSaveNameCheck::FileExists,
       "The file is already existing, do you want to overwrite it?!"},
  };
  for (const auto& c : cases) {
    const TSaveNameVerdict verdict = CheckSaveFileName(c.Path);
    EXPECT_EQ(verdict.Check, c.Check) << c.Path;
    EXPECT_EQ(verdict.Message, c.Message) << c.Path;
  }
}

TEST(SaveName, TypedPlacesMoveTheBrowser) {
  const testing::TempFolder dir;
  // root is the temporary folder with its trailing separator dropped.
  const std::string root = dir.Folder().substr(0, dir.Folder().size() - 1);
  std::filesystem::create_directories(dir.File("sub/deeper"));
  dir.Touch("sub/page.html");
  dir.Touch("here.html");

  auto place = ResolveTypedSavePlace(root, dir.File("sub") + "/");
  ASSERT_TRUE(place);
  EXPECT_EQ(place->Folder, dir.File("sub"));
  EXPECT_EQ(place->FileName, "");

  std::string padded = " ";  // surrounding spaces are trimmed
  padded += dir.File("sub/page.html");
  place = ResolveTypedSavePlace(root, padded);
  ASSERT_TRUE(place);
  EXPECT_EQ(place->Folder, dir.File("sub"));
  EXPECT_EQ(place->FileName, "page.html");

  place = ResolveTypedSavePlace(dir.File("sub"), "deeper/");  // read against the current folder
  ASSERT_TRUE(place);
  EXPECT_EQ(place->Folder, dir.File("sub/deeper"));

  place = ResolveTypedSavePlace(root, dir.File("here.html"));  // same folder, but a path typed
  ASSERT_TRUE(place);
  EXPECT_EQ(place->FileName, "here.html");

  // A bare name, a folder path without a closing slash, a folder that does not exist, and blank
  // input all give no place.
  EXPECT_FALSE(ResolveTypedSavePlace(root, "here.html"));      // just a name
  EXPECT_FALSE(ResolveTypedSavePlace(root, dir.File("sub")));  // still typing
  EXPECT_FALSE(ResolveTypedSavePlace(root, dir.File("nope/")));
  EXPECT_FALSE(ResolveTypedSavePlace(root, "new.html"));
  EXPECT_FALSE(ResolveTypedSavePlace(root, "  "));
}

TEST(SaveName, StemIsTheNameBeforeTheLastDot) {
  // The stem ends at the last dot, so "a.min.js" gives 5, and a name with no dot is all stem.
  EXPECT_EQ(SaveNameStemLength(u"index.html"), 5u);
  EXPECT_EQ(SaveNameStemLength(u"a.min.js"), 5u);
  EXPECT_EQ(SaveNameStemLength(u"README"), 6u);
  EXPECT_EQ(SaveNameStemLength(u""), 0u);
}

}  // namespace
}  // namespace tesselo
