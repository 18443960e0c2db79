#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tesselo {

// ASCII-only case folding: file extensions, command names and protocol keywords are ASCII, and
// locale-dependent folding would make "I" compare differently on a Turkish system.
// Inline: the parsers compare tag and attribute names with them for every piece they read.
inline char AsciiToLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string AsciiLower(std::string_view s);
inline bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiToLower(a[i]) != AsciiToLower(b[i])) {
      return false;
    }
  }
  return true;
}
bool EndsWithIgnoreAsciiCase(std::string_view s, std::string_view suffix);

}  // namespace tesselo
