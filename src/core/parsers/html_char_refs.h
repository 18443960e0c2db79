#pragma once

#include <string>
#include <string_view>

namespace tesselo {

// Appends aText to aOut with character references decoded: numeric ones (&#233; &#xE9;) and
// the common named ones; an unknown or malformed reference is kept as written. Outside pre
// elements (aFoldWhiteSpace), each run of space, tab, CR, LF and form feed becomes one space.
void AppendHtmlTextData(std::string& aOut, std::string_view aText, bool aFoldWhiteSpace);

// Appends aText with &, <, > and " written as character references.
void AppendHtmlEscaped(std::string& aOut, std::string_view aText);

}  // namespace tesselo
