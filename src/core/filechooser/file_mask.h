#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tesselo {

// The mask of a folder list that hides unsupported files: aSupportedFileFilter when given
// ("*.html;*.css"), else the program's editable extensions as "*.htm;*.html;...".
std::string SupportedFileMask(std::string_view aSupportedFileFilter);

// The patterns of a mask joined with ";" (empty ones dropped, spaces trimmed).
std::vector<std::string> SplitFileMask(std::string_view aMask);

}  // namespace tesselo
