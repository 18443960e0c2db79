#pragma once

#include <string>
#include <string_view>

namespace tesselo {

// The value filter of the recent-files query for what the user typed into the search box: the
// trimmed text, where "*" and "*.*" mean "everything" and every "*." becomes "." so that the
// habit of typing *.css finds the ".css" entries.
std::string ParseHistorySearchFilter(std::string_view aText);

// What the start page tells the user when the recent-files list is empty, from the filter text
// and what it names on disk (the caller asks the file system).
enum class TEmptyHistoryHint { NoHistoryYet, NothingFound, OpenFile, BrowseFolder, OpenUrl };
TEmptyHistoryHint ChooseEmptyHistoryHint(std::string_view aFilter, bool aIsExistingFile,
                                         bool aIsExistingFolder);
std::string_view EmptyHistoryHintText(TEmptyHistoryHint aHint);

}  // namespace tesselo
