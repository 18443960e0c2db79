/*
 * Checks folder search and replace. It covers gitignore rule matching and a folder walk that skips
 * ignored, tool, binary and oversized files, reads UTF-16 and can be stopped early. It also covers
 * in-place replacement that keeps the encoding and line breaks and leaves alone any file changed
 * since the search. RunSearch drives TFolderSearch to its end with two as its last argument. It
 * collects results keyed by path relative to the folder.
 */
#include "core/search/folder_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include "../settings/settings_test_support.h"
#include "core/files/mapped_file.h"
#include "core/search/gitignore.h"

namespace tesselo {
namespace {

using testing::TempFolder;

TNuFindParams Query(std::string aQuery, bool aRegex = false, std::string aReplacement = {}) {
  TNuFindParams p;
  p.Scope = TNuFindScope::efsInFolder;
  p.QueryString = std::move(aQuery);
  p.FindOptions.EnableRegEx = aRegex;
  p.Replacemnet = std::move(aReplacement);
  return p;
}

TEST(GitIgnore, DecidesLikeGit) {
  const TGitIgnoreRules rules(
      "# comment\n"
      "*.log\n"
      "!keep.log\n"
      "/build\n"
      "doc/\n"
      "**/tmp/*.txt\n"
      "a/**/z\n"
      "\\#hash\n"
      "[ab]?.c\n");
  struct {
    std::string Path;
    bool IsDir;
    std::optional<bool> Verdict;
  } cases[] = {
      {"x.log", false, true},
      {"deep/er/x.log", false, true},
      {"deep/keep.log", false, false},
      {"build", true, true},
      {"src/build", true, std::nullopt},
      {"doc", true, true},
      {"doc", false, std::nullopt},
      {"tmp/a.txt", false, true},
      {"q/tmp/a.txt", false, true},
      {"tmp/a/b.txt", false, std::nullopt},
      {"a/z", false, true},
      {"a/b/c/z", false, true},
      {"#hash", false, true},
      {"b1.c", false, true},
      {"c1.c", false, std::nullopt},
      {"x.logs", false, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rules.Match(c.Path, c.IsDir), c.Verdict) << c.Path;
  }
}

// Runs a folder search to its end and returns each result file (relative) with its lines.
std::map<std::string, TFileSearchResult> RunSearch(const TempFolder& aFolder,
                                                   const TNuFindParams& aParams,
                                                   std::int64_t aMaxBytes = 1024 * 1024) {
  // The result callback may run concurrently, so the map is guarded.
  std::mutex mutex;
  std::map<std::string, TFileSearchResult> results;
  auto pattern = std::make_shared<const TSearchPattern>(aParams);
  TFolderWalkOptions options;
  options.MaxFileBytes = aMaxBytes;
  TFolderSearch search(
      aFolder.Folder(), pattern, options,
      [&](TFileSearchResult&& aResult) {
        std::lock_guard lock(mutex);
        // Cutting off Folder()'s length yields keys like "index.html", so Folder() ends with a
        // separator.
        const std::string rel = aResult.FileName.substr(aFolder.Folder().size());
        results[rel] = std::move(aResult);
      },
      {}, 2);
  search.Start();
  search.Wait();
  // After Wait the search must report itself finished.
  EXPECT_TRUE(search.IsFinished());
  return results;
}

TEST(FolderSearch, SkipsIgnoredAndBinaryFilesAndReadsUtf16) {
  TempFolder folder;
  folder.Touch("index.html", "<p>needle</p>\n");
  folder.Touch(".gitignore", "*.tmp\nout/\n");
  folder.Touch("notes.tmp", "needle\n");
  folder.Touch("out/page.html", "needle\n");
  folder.Touch("sub/.gitignore", "!special.tmp\n");
  folder.Touch("sub/special.tmp", "a needle\n");
  folder.Touch(".git/config", "needle\n");
  folder.Touch("node_modules/x/index.js", "needle\n");
  folder.Touch("image.png", std::string("\x89PNG\r\n\x1A\n\0\0needle", 16));
  // 2 MiB of filler puts the match past the 1 MiB limit RunSearch passes by default.
  folder.Touch("big.txt", std::string(2 * 1024 * 1024, 'x') + "needle");
  // "ne\u00e9dle needle" in UTF-16LE with its mark, on line 2.
  std::string utf16 = "\xFF\xFE";
  for (const char c : std::string("line\r\nx needle")) {
    utf16 += c;
    utf16 += '\0';
  }
  folder.Touch("wide.txt", utf16);
  // If "loop" were followed, "loop/special.tmp" would appear as a separate key.
  std::filesystem::create_directory_symlink(folder.Folder() + "sub", folder.Folder() + "loop");

  const auto results = RunSearch(folder, Query("needle"));
  std::set<std::string> names;
  for (const auto& [name, result] : results) {
    names.insert(name);
  }
  // notes.tmp and out/ are ignored by the root .gitignore, and sub/.gitignore re-includes
  // special.tmp. .git and node_modules are skipped without any rule. image.png is skipped as
  // binary even though it contains the word, and big.txt is over the size limit.
  EXPECT_EQ(names, (std::set<std::string>{"index.html", "sub/special.tmp", "wide.txt"}));
  const TFileSearchResult& wide = results.at("wide.txt");
  ASSERT_EQ(wide.Lines.size(), 1u);
  EXPECT_EQ(wide.Lines[0].LineNo, 2);
  EXPECT_EQ(wide.Lines[0].LineStr, "x needle");
  EXPECT_EQ(wide.CharsetName, "UTF-16LE");

  // A file that vanished after it was listed is reported, not fatal.
  TSearchPattern pattern(Query("needle"));
  TSearchMatcher matcher(pattern);
  std::string buffer;
  // A file that was never created yields an unreadable status whose message names the file;
  // nothing is thrown.
  const TFileSearchResult gone =
      SearchFile(folder.File("gone.txt"), matcher, -1, std::stop_token{}, buffer);
  EXPECT_EQ(gone.Status, TFileSearchStatus::fssUnreadable);
  EXPECT_NE(gone.Message.find("gone.txt"), std::string::npos);
}

// 15 × 20 names make 300 files. Each holds 20000 'a's and then '!', on which "(a|aa)+$" backtracks
// heavily. Stop right after Start must end the search with exactly one finish callback and well
// under 300 files searched.
TEST(FolderSearch, StopsPromptly) {
  TempFolder folder;
  std::string content(20000, 'a');
  content += "!\n";
  for (char a = 'a'; a <= 'o'; ++a) {
    for (char b = 'a'; b <= 't'; ++b) {
      folder.Touch(std::string{a, b, '.', 't', 'x', 't'}, content);
    }
  }
  auto pattern = std::make_shared<const TSearchPattern>(Query("(a|aa)+$", true));
  std::atomic<int> done{0};
  TFolderSearch search(
      folder.Folder(), pattern, {}, [](TFileSearchResult&&) {}, [&] { ++done; }, 2);
  search.Start();
  search.Stop();
  search.Wait();
  EXPECT_EQ(done.load(), 1);
  EXPECT_LT(search.Progress().FilesSearched.load(), 300u);
}

TEST(FileReplace, KeepsEncodingMarkAndLineBreaksOfAClosedFile) {
  TempFolder folder;
  // Latin-1 text with CRLF breaks: every byte outside the match must stay.
  const std::string latin1 = "caf\xE9 na\xEFve\r\nold \xE0 la carte\r\n\xA9 2024 old\r\n";
  const std::string latinFile = folder.Touch("latin.txt", latin1);
  std::string wide = "\xFF\xFE";
  for (const char c : std::string("old\nx")) {
    wide += c;
    wide += '\0';
  }
  const std::string wideFile = folder.Touch("wide.txt", wide);

  // The search records each file's stamp, and ReplaceInFile compares against it before writing.
  const auto results = RunSearch(folder, Query("old"));
  ASSERT_EQ(results.count("latin.txt"), 1u);
  TSearchPattern pattern(Query("old", false, "new"));
  TSearchMatcher matcher(pattern);
  const TFileReplaceResult r = ReplaceInFile(latinFile, matcher, results.at("latin.txt").Stamp);
  EXPECT_EQ(r.Status, TFileReplaceStatus::frsReplaced) << r.Message;
  // "old" occurs once on each of the second and third lines, and nothing else in the bytes
  // changes.
  EXPECT_EQ(r.Count, 2u);
  EXPECT_EQ(ReadFileBytes(latinFile), "caf\xE9 na\xEFve\r\nnew \xE0 la carte\r\n\xA9 2024 new\r\n");

  const TFileReplaceResult w = ReplaceInFile(wideFile, matcher, results.at("wide.txt").Stamp);
  EXPECT_EQ(w.Status, TFileReplaceStatus::frsReplaced) << w.Message;
  std::string expected = "\xFF\xFE";
  for (const char c : std::string("new\nx")) {
    expected += c;
    expected += '\0';
  }
  EXPECT_EQ(ReadFileBytes(wideFile), expected);

  // Damaged UTF-8: whatever the detector makes of it, no byte outside the match may change.
  const std::string damaged = folder.Touch("damaged.txt", "old caf\xC3\xA9 \xC3 end\n");
  // This file has no search result, so its stamp is read directly; a default stamp stands in if
  // reading fails.
  const TFileReplaceResult d =
      ReplaceInFile(damaged, matcher, StampOfFile(damaged).value_or(TSearchedFileStamp{}));
  const std::string after = ReadFileBytes(damaged);
  // Either outcome passes: whether or not the replace happens, nothing around the match may
  // change.
  EXPECT_TRUE(after == "old caf\xC3\xA9 \xC3 end\n" || after == "new caf\xC3\xA9 \xC3 end\n")
      << d.Message;

  // Changed on disk since the search: left alone.
  folder.Touch("latin.txt", "old but newer and longer\n");
  // The file's content changed after the search, so the stamp from the search no longer matches
  // and the file is reported changed, not written.
  const TFileReplaceResult stale = ReplaceInFile(latinFile, matcher, results.at("latin.txt").Stamp);
  EXPECT_EQ(stale.Status, TFileReplaceStatus::frsChangedOnDisk);
  EXPECT_EQ(ReadFileBytes(latinFile), "old but newer and longer\n");
}

}  // namespace
}  // namespace tesselo
