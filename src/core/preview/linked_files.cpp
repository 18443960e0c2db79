/*
 * Strips reload parameters from the URLs of linked style sheets and scripts, reads the page's JSON
 * report of those links, and builds the sorted list the linked-files view shows.
 * ParseLinkedFileReport yields the entries, and BuildExternalFileList cleans each URL, splits its
 * last segment into name and extension, and sorts by type, then name.
 */
#include "core/preview/linked_files.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/common/string_utils.h"
#include "core/files/path_utils.h"
#include "core/files/url_utils.h"

namespace tesselo {

std::string RemoveCssReloadUrlParam(std::string_view aUrl) {
  const std::size_t at = aUrl.find(kCssReloadParam);
  if (at == std::string_view::npos) {
    return std::string(aUrl);
  }
  // "a.css?v=1&lume_reload=5" becomes "a.css?v=1"; with no "?" or "&" before the match, the cut
  // falls at the match itself.
  if (at > 0 && (aUrl[at - 1] == '&' || aUrl[at - 1] == '?')) {
    return std::string(aUrl.substr(0, at - 1));
  }
  return std::string(aUrl.substr(0, at));
}

std::string RemoveListReloadUrlParam(std::string_view aUrl) {
  // The "?" form is searched across the whole URL before the "&" form is tried.
  for (const std::string_view marker : {"?lume_reload=", "&lume_reload="}) {
    const std::size_t at = aUrl.find(marker);
    if (at != std::string_view::npos) {
      return std::string(aUrl.substr(0, at));
    }
  }
  return std::string(aUrl);
}

std::string TExternalFileInfo::DisplayText() const {
  if (!FileName.empty() && !FileExt.empty()) {
    return FileName + FileExt;
  }
  return ContentType + ": " + FullUrl;
}

namespace {

// The extension of a URL's last segment, with the dot; the segment is a URL's, not a path's, so
// the host path style plays no part.
std::string UrlFileExt(const std::string& aFileName) {
  const std::size_t dot = aFileName.rfind('.');
  // A leading dot is not taken as an extension, so ".htaccess" keeps its whole name;
  // "site.min.css" gives ".css".
  return dot == std::string::npos || dot == 0 ? std::string() : aFileName.substr(dot);
}

}  // namespace

std::vector<TExternalFileInfo> BuildExternalFileList(
    const std::vector<TLinkedFileEntry>& aEntries) {
  std::vector<TExternalFileInfo> list;
  list.reserve(aEntries.size());
  for (const TLinkedFileEntry& entry : aEntries) {
    TExternalFileInfo info;
    info.RawLink = entry.Link;
    info.FullUrl = RemoveListReloadUrlParam(entry.Link);
    info.ContentType = entry.FileType;
    const std::string fileName = GetUrlFileName(info.FullUrl);
    info.FileExt = UrlFileExt(fileName);
    // The name is what is left of the segment once the extension is taken off its end.
    info.FileName = fileName.substr(0, fileName.size() - info.FileExt.size());
    list.push_back(std::move(info));
  }
  // The sort is stable, so entries equal in type and name, ignoring case, keep the order of the
  // report.
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
    const std::string typeA = AsciiLower(a.ContentType), typeB = AsciiLower(b.ContentType);
    if (typeA != typeB) {
      return typeA < typeB;
    }
    return AsciiLower(a.FileName) < AsciiLower(b.FileName);
  });
  return list;
}

std::vector<TLinkedFileEntry> ParseLinkedFileReport(std::string_view aJson) {
  std::vector<TLinkedFileEntry> entries;
  // Without exceptions, text that fails to parse yields a discarded value, which is not an array,
  // so the result is empty.
  const nlohmann::json doc = nlohmann::json::parse(aJson, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_array()) {
    return entries;
  }
  for (const auto& item : doc) {
    if (!item.is_object()) {
      continue;
    }
    const auto type = item.find("fileType");
    const auto link = item.find("link");
    if (type == item.end() || link == item.end() || !type->is_string() || !link->is_string()) {
      continue;
    }
    entries.push_back({type->get<std::string>(), link->get<std::string>()});
  }
  return entries;
}

}  // namespace tesselo
