/*
 * Tests ResolveFileAtCaret, which classifies a name at the caret as file, folder, missing, remote
 * or nothing relative to the document's folder. It also tests CaretFileCaptionName, which keeps
 * only the last path part. The fixture builds a real folder tree for each test and removes it
 * afterwards.
 */
#include "core/editing/file_at_caret.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tesselo {
namespace {

namespace fs = std::filesystem;

class ResolveFileAtCaretTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The seed and test name in the folder name keep concurrent runs and separate tests from
    // sharing or deleting each other's files; remove_all first clears a tree left by an aborted
    // run.
    FRoot = fs::temp_directory_path() /
            ("tesselo_file_at_caret_" +
             std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(FRoot);
    fs::create_directories(FRoot / "site" / "css");
    std::ofstream(FRoot / "site" / "css" / "a.css") << "p{}";
    // outside.html sits beside site, so "../outside.html" exists yet lies outside the document's
    // folder.
    std::ofstream(FRoot / "outside.html") << "x";
  }
  void TearDown() override { fs::remove_all(FRoot); }
  std::string Site() const { return (FRoot / "site").string(); }

  fs::path FRoot;
};

TEST_F(ResolveFileAtCaretTest, ResolvesAgainstTheDocumentsFolderOnly) {
  const struct {
    std::string Name;
    TCaretFileKind Kind;
    bool Inside;
  } cases[] = {
      {"css/a.css", TCaretFileKind::File, true},
      {"css/a.css?v=2#x", TCaretFileKind::File, true},
      {"css", TCaretFileKind::Folder, true},
      {"new.html", TCaretFileKind::Missing, true},
      {"../outside.html", TCaretFileKind::File, false},
      {"../new.html", TCaretFileKind::Missing, false},
      {(FRoot / "site" / "css" / "a.css").string(), TCaretFileKind::File, true},
      {"http://example.com/a.css", TCaretFileKind::Remote, false},
      {"//cdn.example.com/a.js", TCaretFileKind::Remote, false},
      {"mailto:a@b.c", TCaretFileKind::Remote, false},
      {"#top", TCaretFileKind::None, false},
      {"", TCaretFileKind::None, false},
  };
  for (const auto& c : cases) {
    const TCaretFile file = ResolveFileAtCaret(c.Name, Site());
    EXPECT_EQ(file.Kind, c.Kind) << c.Name;
    EXPECT_EQ(file.InsideDocFolder, c.Inside) << c.Name;
  }
  EXPECT_EQ(ResolveFileAtCaret("css/a.css", Site()).Path,
            (FRoot / "site" / "css" / "a.css").string());
}

TEST_F(ResolveFileAtCaretTest, ARelativeNameInADocumentWithoutFolderNamesNothing) {
  // Never the program's working folder, even where such a file exists.
  const fs::path before = fs::current_path();
  fs::current_path(FRoot / "site");
  const TCaretFileKind kind = ResolveFileAtCaret("css/a.css", "").Kind;
  // The working folder is restored straight after the call, so later tests run from where they
  // started.
  fs::current_path(before);
  EXPECT_EQ(kind, TCaretFileKind::None);
}

TEST(CaretFileCaptionName, TakesTheLastPart) {
  // Both slash and backslash separate parts.
  EXPECT_EQ(CaretFileCaptionName("img/logo.png"), "logo.png");
  EXPECT_EQ(CaretFileCaptionName("css\\a.css"), "a.css");
  EXPECT_EQ(CaretFileCaptionName("a.css"), "a.css");
}

}  // namespace
}  // namespace tesselo
