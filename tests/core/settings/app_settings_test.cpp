/*
 * Tests the settings database through TMyAppSettings and the static date helpers of TSmallDb. Each
 * test opens a fresh file in a TempFolder, writes through the Force and Add calls, and reads back
 * through ReadValue, the history getters or the raw value list. The tests check that keys and
 * sections match without regard to case while values keep theirs, and that history comes back
 * newest first. They also check that filter text works like a LIKE pattern with quotes taken
 * literally, and which message each misuse raises.
 */
#include "core/settings/app_settings.h"

#include <gtest/gtest.h>

#include "settings_test_support.h"

namespace tesselo {
namespace {

using testing::TempFolder;

// Returns a marker for any non-string alternative, so a mismatch fails the comparison instead of
// std::get throwing.
std::string AsText(const TDbValue& aValue) {
  return std::holds_alternative<std::string>(aValue) ? std::get<std::string>(aValue) : "<not text>";
}

TEST(SmallDb, StrToDateTimeClampsEachPart) {
  struct Case {
    const char* Text;
    TDateTime Expected;
  };
  // Each part is clamped on its own. Feb 30 becomes 28 in 2013, 29 in leap 2012, and 28 in 1900,
  // which is not leap. Month 13 becomes 12, day 0 becomes 1, hour -1 becomes 0, and a non-numeric
  // minute becomes 0. Empty text gives 9999-01-01, and missing time parts give 0.
  for (const Case& c :
       {Case{"2013-02-30 25:61:61", {2013, 2, 28, 23, 59, 59}},
        Case{"2012-02-30 00:00:00", {2012, 2, 29, 0, 0, 0}},
        Case{"2024-13-00 -1:xx:07", {2024, 12, 1, 0, 0, 7}}, Case{"", {9999, 1, 1, 0, 0, 0}},
        Case{"0000-06-31", {1, 6, 30, 0, 0, 0}}, Case{"1900-02-29 12", {1900, 2, 28, 12, 0, 0}}}) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(TSmallDb::StrToDateTime(c.Text), c.Expected);
  }
  // Every part is zero-padded to its full width.
  EXPECT_EQ(TSmallDb::FmtDateTime({2013, 2, 8, 7, 5, 9}), "2013-02-08 07:05:09");
  const TDateTime now = TSmallDb::Now();
  // This round trip holds only if Now yields nothing that the text format drops.
  EXPECT_EQ(TSmallDb::StrToDateTime(TSmallDb::FmtDateTime(now)), now);
}

TEST(AppSettings, KeysIgnoreCaseValuesKeepIt) {
  TempFolder dir;
  TMyAppSettings settings(dir.File("GlobalSettings.sqlite3"));
  // Key and section are written in mixed case and read back lowercased, while the value keeps its
  // capitals.
  EXPECT_TRUE(settings.ForceStringValue(R"(C:\A.html)", R"(C:\A.html)", "Editor_File_History"));
  EXPECT_EQ(AsText(settings.ReadValue(R"(c:\a.html)", "editor_file_history")), R"(C:\A.html)");
  EXPECT_TRUE(settings.ForceIntValue("Width", 1234));
  EXPECT_EQ(AsText(settings.ReadValue("width", "")), "1234");
  EXPECT_TRUE(settings.ForceDoubleValue("ratio", 0.5, "layout"));
  EXPECT_EQ(AsText(settings.ReadValue("RATIO", "Layout")), "0.5");
  EXPECT_EQ(AsText(settings.ReadValue("width", "default")),
            "1234");  // the empty section is "default"

  // Empty keys do nothing and report so.
  EXPECT_FALSE(settings.ForceStringValue("", "x"));
  // Reading an empty key gives empty text rather than raising.
  EXPECT_EQ(AsText(settings.ReadValue("")), "");
  EXPECT_FALSE(settings.DeleteValue(""));
  // Deleting a key that was never written still reports success.
  EXPECT_TRUE(settings.DeleteValue("missing key"));
  EXPECT_TRUE(settings.DeleteValue("WIDTH"));
  // A deleted key reads as empty text, the same as one never written.
  EXPECT_EQ(AsText(settings.ReadValue("width")), "");
}

TEST(AppSettings, HistoryIsNewestFirstAndRewritingMovesToTheTop) {
  TempFolder dir;
  TMyAppSettings settings(dir.File("GlobalSettings.sqlite3"));
  const std::string a = dir.Touch("site/a.html");
  const std::string b = dir.Touch("site/b.html");
  const std::string c = dir.Touch("other/c.css");
  settings.StartTrans();
  // Adding a again moves it to the top, so the order becomes a, c, b.
  for (const std::string& file : {a, b, c, a}) {
    settings.AddEditorFileHistory(file);
  }
  settings.AddEditorFileHistory(dir.File("site/gone.html"));  // no such file: nothing written
  settings.CommitTrans();
  settings.AddWebPreviewUrlHistory("HTTP://Example.com/Page");
  // This raw row has a file URL as its value, and the count of four below shows it is not listed
  // as history.
  settings.ForceStringValue("file:///c:/x.html", "file:///c:/x.html", "editor_file_history");

  std::vector<TFileInfoRec> history;
  // An empty filter and a limit of 0 list every entry. The preview URL comes first because it was
  // written last, and it comes back lowercased.
  settings.GetEditorFileAndPreviewRemoteURLHistory(history, "", 0);
  ASSERT_EQ(history.size(), 4u);
  EXPECT_EQ(history[0].FullPath, "http://example.com/page");
  EXPECT_EQ(history[0].PathType, TPathType::ptHttpUrl);
  EXPECT_EQ(history[0].GetFileNameOnly(), "page");
  EXPECT_EQ(history[1].FullPath, a);
  EXPECT_TRUE(history[1].IsLocalFilePath());
  EXPECT_EQ(history[1].GetFileNameOnly(), "a.html");
  // The folder name has no trailing slash, unlike the entries of GetRecentFolderList.
  EXPECT_EQ(history[1].GetFolderNameOnly(), dir.Folder() + "site");
  EXPECT_EQ(history[2].FullPath, c);
  EXPECT_EQ(history[3].FullPath, b);

  // Both a and b contain "site", and limit 1 keeps only the newest, a.
  settings.GetEditorFileAndPreviewRemoteURLHistory(history, "site", 1);
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].FullPath, a);

  std::vector<std::string> folders;
  settings.GetRecentFolderList(folders, "", 0);
  // Folders are deduplicated: b's folder is already listed through a, so only two remain, newest
  // first.
  EXPECT_EQ(folders, (std::vector<std::string>{dir.Folder() + "site/", dir.Folder() + "other/"}));

  settings.StartTrans();
  settings.DeleteEditorFileHistory(a);
  settings.CommitTrans();
  // After a is deleted, only b matches ".html": c is a .css file and the URL does not contain the
  // text.
  settings.GetEditorFileAndPreviewRemoteURLHistory(history, ".html", 0);
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].FullPath, b);
  folders.clear();
  settings.GetRecentFolderList(folders, "", 1);
  EXPECT_EQ(folders.size(), 1u);  // the folder stays after its file left the history
}

TEST(AppSettings, FiltersMatchLikeButQuotesAreLiteral) {
  TempFolder dir;
  TMyAppSettings settings(dir.File("GlobalSettings.sqlite3"));
  for (const char* value : {"O'Brien's page", "o'brien", "OBrien", "100% pure", "a_b", "axb"}) {
    settings.ForceStringValue(value, value, "s");
  }
  const auto values = [&](std::string_view aFilter) {
    // The spec "S;;" reaches the values stored in section s. An empty spec, or one made only of a
    // separator, lists nothing (see below).
    auto list = settings.Db().ReadValueList("S;;", aFilter, TOrderBy::Value, false, 0);
    return std::vector<std::string>(list.begin(), list.end());
  };
  // Matching ignores case and treats the apostrophe as ordinary text, so "OBrien" is left out.
  EXPECT_EQ(values("'brien"), (std::vector<std::string>{"O'Brien's page", "o'brien"}));
  // Text that would close the quote and add a condition matches nothing, so it stays pattern text.
  EXPECT_EQ(values("') or 1=1 --"), std::vector<std::string>{});
  EXPECT_EQ(values("%"), values(""));  // "%" and "_" are wildcards, as in the history search
  // "_" matches any single character, so "axb" matches as well.
  EXPECT_EQ(values("a_b"), (std::vector<std::string>{"a_b", "axb"}));
  EXPECT_TRUE(settings.Db().ReadValueList("", "", TOrderBy::None, false, 0).empty());
  EXPECT_TRUE(settings.Db().ReadValueList(";", "", TOrderBy::None, false, 0).empty());
  const auto pairs = settings.ReadKeyValueList("s", "O'B", TOrderBy::Key, true, 0);
  ASSERT_EQ(pairs.size(), 2u);
  // Keys come back lowercased, while the values keep their case.
  EXPECT_EQ(pairs.at("o'brien's page"), "O'Brien's page");
}

TEST(AppSettings, PreviewUrlHistoryAndUrlFileMap) {
  TempFolder dir;
  TMyAppSettings settings(dir.File("GlobalSettings.sqlite3"));
  settings.AddWebPreviewUrlHistory("http://b.com/");
  settings.AddWebPreviewUrlHistory("http://A.com/");
  settings.AddWebPreviewUrlHistory("http://b.com/");
  std::vector<std::string> urls{"kept"};
  settings.ReadWebPreviewRemoteURLHistory(urls);
  // The list is appended after what the vector already held. A.com is lowercased, and the repeated
  // b.com gives only one row.
  EXPECT_EQ(urls, (std::vector<std::string>{"kept", "http://a.com/", "http://b.com/"}));

  EXPECT_TRUE(settings.SaveURLAndLocalFileMap("http://a.com/Site.css", "/home/u/Site.css"));
  // The URL lookup ignores case, but the stored file name keeps its own.
  EXPECT_EQ(settings.GetLocalFilenameByUrl("HTTP://A.COM/site.css"), "/home/u/Site.css");
  EXPECT_TRUE(settings.DeleteURLAndLocalFileMap("http://a.com/site.css"));
  EXPECT_EQ(settings.GetLocalFilenameByUrl("http://a.com/site.css"), "");
}

TEST(AppSettings, MisuseRaisesItsMessage) {
  TempFolder dir;
  TMyAppSettings settings(dir.File("GlobalSettings.sqlite3"));
  const auto message = [](auto&& aAction) -> std::string {
    try {
      aAction();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "no error";
  };
  EXPECT_EQ(message([&] { settings.CommitTrans(); }), "Database is not in transaction!");
  EXPECT_EQ(message([&] { settings.RollbackTrans(); }), "Database is not in transaction!");
  // A failed commit leaves no transaction behind.
  EXPECT_FALSE(settings.InTrans());
  settings.StartTrans();
  EXPECT_TRUE(settings.InTrans());
  EXPECT_EQ(message([&] { settings.StartTrans(); }), "Database is already in transaction!");
  settings.RollbackTrans();
  EXPECT_FALSE(settings.InTrans());

  const std::string file = dir.Touch("a.html");
  EXPECT_TRUE(
      message([&] {
        settings.AddEditorFileHistory(file);
      }).starts_with("using trasaction will speed up the execution of AddEditorFileHistory ("));
  // A missing file writes nothing, so no transaction is asked for.
  EXPECT_EQ(message([&] { settings.AddEditorFileHistory(dir.File("none.html")); }), "no error");

  // After Close, every read or write raises instead of reopening.
  settings.Close();
  EXPECT_FALSE(settings.InTrans());
  EXPECT_EQ(message([&] { settings.ReadValue("k"); }), "Open database first!");
  EXPECT_EQ(message([&] { settings.StartTrans(); }), "Open database first!");
  EXPECT_EQ(message([&] { settings.ForceIntValue("k", 1); }), "Open database first!");
}

}  // namespace
}  // namespace tesselo
