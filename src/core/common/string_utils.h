#pragma once

#include <string>
#include <string_view>

namespace tesselo {

// ASCII-only case folding: file extensions, command names and protocol keywords are ASCII, and
// locale-dependent folding would make "I" compare differently on a Turkish system.
char AsciiToLower(char c);
std::string AsciiLower(std::string_view s);
bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b);
bool EndsWithIgnoreAsciiCase(std::string_view s, std::string_view suffix);

}  // namespace tesselo
