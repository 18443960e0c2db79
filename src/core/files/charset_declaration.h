#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tesselo {

// Where a document names its own charset: the byte range of the value in a <meta charset=...>,
// in the "charset=" of a <meta http-equiv="Content-Type" content=...>, or in a style sheet's
// leading @charset rule. A page whose bytes change encoding must say so there too, or browsers
// read it in the old one.
struct TCharsetDeclaration {
  std::size_t Pos = 0;
  std::size_t Length = 0;
};

// The first declaration within the document's first 64 KiB, outside comments; none when the
// document has none.
std::optional<TCharsetDeclaration> FindCharsetDeclaration(std::string_view aText);

// True for the names browsers read as UTF-8 ("utf-8", "UTF8", ...).
bool IsUtf8CharsetName(std::string_view aName);

}  // namespace tesselo
