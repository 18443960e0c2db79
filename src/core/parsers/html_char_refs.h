#pragma once

#include <cstddef>
#include <string_view>

#include "core/parsers/html_copy_writer.h"

namespace tesselo {

// The most bytes DecodeHtmlTextData writes for a text of aSize bytes: a few references stand for
// more UTF-8 than they take to write ("&nGt;" is six bytes), none for more than 5/4 of it.
constexpr std::size_t DecodedSizeBound(std::size_t aSize) {
  return aSize + aSize / 4;
}

// Decodes aText into aOut, which has room for DecodedSizeBound(aText.size()) bytes, as a browser
// decodes text: numeric references (&#233; &#xE9;, with the browser's replacements for 0, the C1
// controls, surrogates and values past the last code point) and every named reference of HTML,
// the longest name that matches, the old ones also without ';' (&copy 2024, &AMP); anything else
// is kept as written. Outside pre elements (aFoldWhiteSpace) each run of space, tab, CR, LF and
// form feed becomes one space. Returns the decoded size; aChanged tells whether the result
// differs from aText at all.
std::size_t DecodeHtmlTextData(std::string_view aText, bool aFoldWhiteSpace, char* aOut,
                               bool& aChanged);

// Writes aText with &, <, > and " as character references.
void WriteHtmlEscaped(THtmlCopyWriter& aOut, std::string_view aText);

}  // namespace tesselo
