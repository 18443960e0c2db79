#pragma once

#include <cstddef>
#include <string_view>

#include "core/parsers/html_copy_writer.h"

namespace tesselo {

// Decodes aText into aOut, which has room for aText.size() bytes (the decoded text is never
// longer than its source): character references decoded, numeric ones (&#233; &#xE9;) and the
// common named ones, an unknown or malformed reference kept as written; outside pre elements
// (aFoldWhiteSpace) each run of space, tab, CR, LF and form feed becomes one space. Returns the
// decoded size; aChanged tells whether the result differs from aText at all.
std::size_t DecodeHtmlTextData(std::string_view aText, bool aFoldWhiteSpace, char* aOut,
                               bool& aChanged);

// Writes aText with &, <, > and " as character references.
void WriteHtmlEscaped(THtmlCopyWriter& aOut, std::string_view aText);

}  // namespace tesselo
