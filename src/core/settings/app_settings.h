#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/small_db.h"

namespace tesselo {

// A broken invariant of the caller's code; the message names the place it was checked.
class EAssertionFailed : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Section names of the settings table, as the program writes them (stored lower-case).
inline constexpr std::string_view kSectionEditorFileHistory = "editor_file_history";
inline constexpr std::string_view kSectionRecentFolders = "RecentFolders";
inline constexpr std::string_view kSectionWebPreviewUrlHistory = "web_preview_url_history";
inline constexpr std::string_view kSectionUrlFilenameMaps = "UrlFilenameMaps";

enum class TPathType { ptLocalFile, ptHttpUrl, ptFileUrl };

// One entry of a file or URL history.
struct TFileInfoRec {
  std::string FullPath;
  TPathType PathType = TPathType::ptHttpUrl;
  int IconIdx = -1;

  // Local: the file name. URL: the text after the last "/" without its parameters.
  std::string GetFileNameOnly() const;
  // Local: the folder without trailing separator. URL: the whole URL.
  std::string GetFolderNameOnly() const;
  bool IsLocalFilePath() const { return PathType == TPathType::ptLocalFile; }
};

// The program's settings over one connection to the settings file. Use it on one thread; a
// worker that needs settings opens its own TMyAppSettings.
class TMyAppSettings {
 public:
  // Opens the file (creating it when missing), applies the schema and sets a 1000 ms busy
  // timeout. Throws EDatabaseError when the file is not a usable database; a file another
  // program holds gets its schema on first use instead.
  explicit TMyAppSettings(const std::string& aFileName);
  ~TMyAppSettings();
  TMyAppSettings(const TMyAppSettings&) = delete;
  TMyAppSettings& operator=(const TMyAppSettings&) = delete;

  // Every operation below except InTrans throws EDatabaseError "Open database first!" after Close.
  void Close();

  bool InTrans() const;
  void StartTrans();   // "Database is already in transaction!"
  void CommitTrans();  // "Database is not in transaction!"
  void RollbackTrans();

  // Records an existing file and its folder in the histories. Must run inside a transaction.
  void AddEditorFileHistory(const std::string& aFileName);
  void DeleteEditorFileHistory(std::string_view aFileName);

  // Files and remote pages, newest first; file URLs are left out.
  void GetEditorFileAndPreviewRemoteURLHistory(std::vector<TFileInfoRec>& aList,
                                               std::string_view aValueFilter, int aRowLimit);
  // Appends recent folders, newest first; aCountLimit <= 0 means all.
  void GetRecentFolderList(std::vector<std::string>& aList, std::string_view aSearchStr,
                           int aCountLimit);
  // Appends the previewed remote URLs, oldest first.
  void ReadWebPreviewRemoteURLHistory(std::vector<std::string>& aStrList);

  // The preview's writes: the URL history (stored lower-cased) and the map from a remote URL to
  // the local file the user linked to it.
  void AddWebPreviewUrlHistory(std::string_view aUrl);
  std::string GetLocalFilenameByUrl(std::string_view aUrl);
  bool SaveURLAndLocalFileMap(std::string_view aUrl, std::string_view aFileName);
  bool DeleteURLAndLocalFileMap(std::string_view aUrl);

  TDbValue ReadValue(std::string_view aKey, std::string_view aSection = "");
  bool ForceValue(std::string_view aKey, const TDbValue& aValue, std::string_view aSection = "");
  bool ForceStringValue(std::string_view aKey, std::string_view aStr,
                        std::string_view aSection = "");
  bool ForceIntValue(std::string_view aKey, std::int32_t aInt, std::string_view aSection = "");
  bool ForceDoubleValue(std::string_view aKey, double aDouble, std::string_view aSection = "");
  bool DeleteValue(std::string_view aKey, std::string_view aSection = "");
  std::map<std::string, std::string> ReadKeyValueList(std::string_view aSections,
                                                      std::string_view aValueFilter,
                                                      TOrderBy aOrderBy, bool aOrderDesc,
                                                      int aRowLimit);

  TSmallDb& Db() { return FDb; }
  bool SchemaPending() const { return FSchemaPending; }

 private:
  // Also makes sure of the tables when the file was busy at opening.
  void CheckConnected();

  TSmallDb FDb;
  bool FSchemaPending = false;
};

}  // namespace tesselo
