#pragma once

#include <cstddef>
#include <string_view>

namespace tesselo {

// Whether a selection of HTML source can be wrapped in a tag pair (or a link) without breaking
// the markup.
enum class TMarkupSelection {
  Wrappable,        // both ends in text, every element started inside also ends inside
  InsideTag,        // an end lies inside a tag (between "<" and ">")
  CrossesElements,  // an element starts or ends inside the selection but not both
};

// aText is the whole document (UTF-8); the selection is [aSelStart, aSelEnd) in bytes. The scan
// knows quoted attribute values, comments and the raw text of script and style elements. An
// element whose end tag HTML lets the author leave out (p, li, td, ...) may stay open at the
// selection's end.
TMarkupSelection CheckMarkupSelection(std::string_view aText, std::size_t aSelStart,
                                      std::size_t aSelEnd);

}  // namespace tesselo
