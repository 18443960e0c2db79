#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tesselo {

// The query parameter that forces a style sheet to be fetched again (its value is a time stamp).
inline constexpr std::string_view kCssReloadParam = "lume_reload=";

// Cuts the reload parameter (and the "?" or "&" before it) and everything after it; the URL
// unchanged when it carries none.
std::string RemoveCssReloadUrlParam(std::string_view aUrl);

// The form the linked-files list uses: cut at the first "?lume_reload=", else at the first
// "&lume_reload="; unchanged otherwise.
std::string RemoveListReloadUrlParam(std::string_view aUrl);

// One file the previewed page links: a style sheet or a script.
struct TExternalFileInfo {
  std::string FileName;     // without extension
  std::string FileExt;      // with the dot
  std::string ContentType;  // "css" or "js"
  std::string FullUrl;      // absolute, without the reload parameter
  std::string RawLink;      // the link as the page holds it
  bool Opened = false;      // an editor is open on it

  // What the list shows: name and extension, or the type and the URL when either is missing.
  std::string DisplayText() const;
};

// One entry as the page reports it.
struct TLinkedFileEntry {
  std::string FileType;  // "css" or "js"
  std::string Link;
};

// Builds the list from the page's report, sorted by type and then name, both ignoring case.
std::vector<TExternalFileInfo> BuildExternalFileList(const std::vector<TLinkedFileEntry>& aEntries);

// Parses the page's JSON report (an array of {fileType, link}); entries that are not objects
// with string members are skipped, and text that is not a JSON array gives no entries.
std::vector<TLinkedFileEntry> ParseLinkedFileReport(std::string_view aJson);

}  // namespace tesselo
