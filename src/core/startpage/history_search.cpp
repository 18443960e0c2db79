/*
 * Turns the start page's search text into a recent-files filter and picks the hint shown when the
 * filtered list is empty. The parsed filter feeds ChooseEmptyHistoryHint together with the
 * caller's file-system checks, and EmptyHistoryHintText maps the chosen hint to its message.
 */
#include "core/startpage/history_search.h"

#include "core/common/string_utils.h"
#include "core/files/url_utils.h"

namespace tesselo {

namespace {

std::string_view TrimSpaces(std::string_view aText) {
  // Every byte up to and including the space counts as blank, control characters too; the unsigned
  // cast keeps UTF-8 bytes, negative as char, from counting.
  const auto isSpace = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!aText.empty() && isSpace(aText.front())) {
    aText.remove_prefix(1);
  }
  while (!aText.empty() && isSpace(aText.back())) {
    aText.remove_suffix(1);
  }
  return aText;
}

}  // namespace

std::string ParseHistorySearchFilter(std::string_view aText) {
  const std::string_view trimmed = TrimSpaces(aText);
  if (trimmed == "*" || trimmed == "*.*") {
    return {};
  }
  std::string filter;
  filter.reserve(trimmed.size());
  for (std::size_t i = 0; i < trimmed.size(); ++i) {
    // A "*" is dropped only when a "." follows it, so "*.css" gives ".css" while "a*b" and a
    // trailing "*" stay as typed.
    if (trimmed[i] == '*' && i + 1 < trimmed.size() && trimmed[i + 1] == '.') {
      continue;  // the "." comes next
    }
    filter.push_back(trimmed[i]);
  }
  return filter;
}

TEmptyHistoryHint ChooseEmptyHistoryHint(std::string_view aFilter, bool aIsExistingFile,
                                         bool aIsExistingFolder) {
  // An existing file wins over a folder, and both win over a URL; only after those does an empty
  // filter mean there is no history yet.
  if (aIsExistingFile) {
    return TEmptyHistoryHint::OpenFile;
  }
  if (aIsExistingFolder) {
    return TEmptyHistoryHint::BrowseFolder;
  }
  if (IsUrl(aFilter)) {
    return TEmptyHistoryHint::OpenUrl;
  }
  return aFilter.empty() ? TEmptyHistoryHint::NoHistoryYet : TEmptyHistoryHint::NothingFound;
}

std::string_view EmptyHistoryHintText(TEmptyHistoryHint aHint) {
  switch (aHint) {
    case TEmptyHistoryHint::OpenFile:
      return "Press <Enter> to open file.";
    case TEmptyHistoryHint::BrowseFolder:
      return "Press <Enter> to browse folder.";
    case TEmptyHistoryHint::OpenUrl:
      return "Press <Enter> to open URL.";
    case TEmptyHistoryHint::NothingFound:
      return "No file/url history is found.";
    case TEmptyHistoryHint::NoHistoryYet:
      break;
  }
  return "Recent html file and web preview history will be listed here, if any.";
}

}  // namespace tesselo
