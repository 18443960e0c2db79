/*
 * Implements the settings object over one TSmallDb connection, plus the name helpers of
 * TFileInfoRec. The constructor opens the file and tries to apply the schema. If another process
 * holds the file, it sets FSchemaPending, and CheckConnected applies the schema on the next call
 * instead. Every operation here except InTrans and Close runs CheckConnected first, directly or
 * through ForceValue, so each one fails once the connection is closed. The histories are named
 * sections of the key-value store, with a file name, folder or URL used as both key and value.
 */
#include "core/settings/app_settings.h"

#include "core/common/string_utils.h"
#include "core/files/mapped_file.h"
#include "core/files/path_utils.h"
#include "core/files/url_utils.h"

namespace tesselo {

std::string TFileInfoRec::GetFileNameOnly() const {
  return IsLocalFilePath() ? ExtractFileName(FullPath) : GetUrlFileName(FullPath);
}

std::string TFileInfoRec::GetFolderNameOnly() const {
  return IsLocalFilePath() ? ExcludeTrailingPathDelimiter(ExtractFilePath(FullPath)) : FullPath;
}

TMyAppSettings::TMyAppSettings(const std::string& aFileName) {
  FDb.Open(aFileName);
  // The timeout goes first: even the schema statement must wait while another process commits,
  // or opening the settings beside a busy writer fails.
  FDb.SetBusyTimeout(1000);
  // Another program holding the file for longer must not keep the caller waiting, nor cost the
  // file: the tables are made sure of on first use instead.
  FDb.SetBusyAttempts(1);
  // Only a busy failure is tolerated here. Any other error from the schema, such as a file that is
  // not a database, is rethrown and leaves the constructor.
  try {
    FDb.CreateBuiltInTables();
  } catch (const EDatabaseError& e) {
    if (!IsBusyError(e.Code())) {
      throw;
    }
    FSchemaPending = true;
  }
  // The single attempt applied only to the schema statement; every later statement gets the normal
  // retry count.
  FDb.SetBusyAttempts(kStepAttempts);
}

TMyAppSettings::~TMyAppSettings() = default;

void TMyAppSettings::Close() {
  FDb.Close();
}

void TMyAppSettings::CheckConnected() {
  if (!FDb.Connected()) {
    throw EDatabaseError("Open database first!");
  }
  // If the deferred schema statement throws again, the flag stays set, so the next call retries it
  // rather than running on missing tables.
  if (FSchemaPending) {
    FDb.CreateBuiltInTables();
    FSchemaPending = false;
  }
}

bool TMyAppSettings::InTrans() const {
  return FDb.InTransaction();
}

void TMyAppSettings::StartTrans() {
  CheckConnected();
  if (FDb.InTransaction()) {
    throw EDatabaseError("Database is already in transaction!");
  }
  // The nesting check above runs first, because a second begin on the same connection would fail
  // inside the database instead of with this class's message.
  FDb.BeginImmediate();
}

void TMyAppSettings::CommitTrans() {
  CheckConnected();
  if (!FDb.InTransaction()) {
    throw EDatabaseError("Database is not in transaction!");
  }
  FDb.Commit();
}

void TMyAppSettings::RollbackTrans() {
  CheckConnected();
  if (!FDb.InTransaction()) {
    throw EDatabaseError("Database is not in transaction!");
  }
  FDb.Rollback();
}

void TMyAppSettings::AddEditorFileHistory(const std::string& aFileName) {
  CheckConnected();
  // A path that no longer exists is dropped silently, and this check comes before the transaction
  // check, so a missing file never raises the assertion.
  if (!IsExistingFile(aFileName)) {
    return;
  }
  if (!FDb.InTransaction()) {
    throw EAssertionFailed(
        "using trasaction will speed up the execution of AddEditorFileHistory (" +
        std::string("core/settings/app_settings.cpp") + ", line " + std::to_string(__LINE__) + ")");
  }
  // The path is stored as both key and value in the editor history, and its folder the same way in
  // the recent folders.
  FDb.ForceValue(aFileName, aFileName, kSectionEditorFileHistory);
  const std::string folder = ExtractFilePath(aFileName);
  FDb.ForceValue(folder, folder, kSectionRecentFolders);
}

void TMyAppSettings::DeleteEditorFileHistory(std::string_view aFileName) {
  CheckConnected();
  FDb.DeleteValue(aFileName, kSectionEditorFileHistory);
}

void TMyAppSettings::GetEditorFileAndPreviewRemoteURLHistory(std::vector<TFileInfoRec>& aList,
                                                             std::string_view aValueFilter,
                                                             int aRowLimit) {
  CheckConnected();
  // Unlike GetRecentFolderList, which appends, this reader clears aList first.
  aList.clear();
  // Both sections go to one query as a ';'-joined list, ordered by update time descending and cut
  // at aRowLimit.
  const std::string sections =
      std::string(kSectionWebPreviewUrlHistory) + ";" + std::string(kSectionEditorFileHistory);
  for (std::string& value :
       FDb.ReadValueList(sections, aValueFilter, TOrderBy::UpdatedTime, true, aRowLimit)) {
    // Values IsFileUrl accepts are skipped. Every other value is typed as a local file when
    // IsLocalFileName accepts it, else as an HTTP URL, and gets no icon (-1).
    if (IsFileUrl(value)) {
      continue;
    }
    const TPathType type = IsLocalFileName(value) ? TPathType::ptLocalFile : TPathType::ptHttpUrl;
    aList.push_back({std::move(value), type, -1});
  }
}

void TMyAppSettings::GetRecentFolderList(std::vector<std::string>& aList,
                                         std::string_view aSearchStr, int aCountLimit) {
  CheckConnected();
  for (std::string& folder : FDb.ReadValueList(kSectionRecentFolders, aSearchStr,
                                               TOrderBy::UpdatedTime, true, aCountLimit)) {
    aList.push_back(std::move(folder));
  }
}

void TMyAppSettings::ReadWebPreviewRemoteURLHistory(std::vector<std::string>& aStrList) {
  CheckConnected();
  // Ascending order with a row limit of 0 returns the whole section, oldest first.
  for (std::string& url :
       FDb.ReadValueList(kSectionWebPreviewUrlHistory, "", TOrderBy::UpdatedTime, false, 0)) {
    aStrList.push_back(std::move(url));
  }
}

void TMyAppSettings::AddWebPreviewUrlHistory(std::string_view aUrl) {
  CheckConnected();
  // Only ASCII letters are lowered, and the lowered text is both key and value, so URLs that
  // differ only in letter case map to one key.
  const std::string url = AsciiLower(aUrl);
  FDb.ForceValue(url, url, kSectionWebPreviewUrlHistory);
}

std::string TMyAppSettings::GetLocalFilenameByUrl(std::string_view aUrl) {
  CheckConnected();
  const TDbValue value = FDb.ReadValue(aUrl, kSectionUrlFilenameMaps);
  // Any stored value that does not hold text yields an empty string.
  const auto* text = std::get_if<std::string>(&value);
  return text != nullptr ? *text : std::string();
}

bool TMyAppSettings::SaveURLAndLocalFileMap(std::string_view aUrl, std::string_view aFileName) {
  CheckConnected();
  return FDb.ForceValue(aUrl, std::string(aFileName), kSectionUrlFilenameMaps);
}

bool TMyAppSettings::DeleteURLAndLocalFileMap(std::string_view aUrl) {
  CheckConnected();
  return FDb.DeleteValue(aUrl, kSectionUrlFilenameMaps);
}

TDbValue TMyAppSettings::ReadValue(std::string_view aKey, std::string_view aSection) {
  CheckConnected();
  return FDb.ReadValue(aKey, aSection);
}

bool TMyAppSettings::ForceValue(std::string_view aKey, const TDbValue& aValue,
                                std::string_view aSection) {
  CheckConnected();
  return FDb.ForceValue(aKey, aValue, aSection);
}

bool TMyAppSettings::ForceStringValue(std::string_view aKey, std::string_view aStr,
                                      std::string_view aSection) {
  // The typed writers only build the variant; ForceValue does the connection check for them.
  return ForceValue(aKey, std::string(aStr), aSection);
}

bool TMyAppSettings::ForceIntValue(std::string_view aKey, std::int32_t aInt,
                                   std::string_view aSection) {
  return ForceValue(aKey, aInt, aSection);
}

bool TMyAppSettings::ForceDoubleValue(std::string_view aKey, double aDouble,
                                      std::string_view aSection) {
  return ForceValue(aKey, aDouble, aSection);
}

bool TMyAppSettings::DeleteValue(std::string_view aKey, std::string_view aSection) {
  CheckConnected();
  return FDb.DeleteValue(aKey, aSection);
}

std::map<std::string, std::string> TMyAppSettings::ReadKeyValueList(std::string_view aSections,
                                                                    std::string_view aValueFilter,
                                                                    TOrderBy aOrderBy,
                                                                    bool aOrderDesc,
                                                                    int aRowLimit) {
  CheckConnected();
  return FDb.ReadKeyValueList(aSections, aValueFilter, aOrderBy, aOrderDesc, aRowLimit);
}

}  // namespace tesselo
