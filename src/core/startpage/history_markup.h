#pragma once

#include <string>
#include <string_view>

namespace tesselo {

// The simple HTML the recent-files list draws for one row. Every text is escaped, so a file
// named "<b>.html" shows as it is. Grey parts are "<font color=#808080>...</font>"; matches of
// the search filter (ignoring ASCII case) are "<b>...</b>".

// A file name: with a filter the matches are bold, without one the extension is grey.
std::string MarkupHistoryFileName(std::string_view aName, std::string_view aFilter);

// A folder: with a filter the matches are bold, without one everything up to and including the
// last separator ("/" or "\") is grey, so the last folder name stands out.
std::string MarkupHistoryFolder(std::string_view aFolder, std::string_view aFilter);

// A URL: grey except its host, which keeps the normal colour; filter matches are bold.
std::string MarkupHistoryUrl(std::string_view aUrl, std::string_view aFilter);

std::string EscapeHtmlText(std::string_view aText);

}  // namespace tesselo
