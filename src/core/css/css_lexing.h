#pragma once

#include <cstddef>
#include <string_view>

#include "core/common/white_space.h"

namespace tesselo::css_lexing {

// The few pieces of CSS whose insides are not structure, read the way CSS reads them: strings,
// escapes and unquoted url(...). The preparation passes and the scanner both skip them with
// these, so that a ';', '{', '}' or "/*" inside one is only a character.

inline bool IsNewline(char c) {
  return c == '\n' || c == '\r' || c == '\f';
}

// The end of the string whose quote is at aText[aPos]: after its closing quote, or at the line
// break that ends it unclosed (a line break escaped with '\' continues it), or the end of text.
inline std::size_t SkipString(std::string_view aText, std::size_t aPos) {
  const char quote = aText[aPos];
  std::size_t i = aPos + 1;
  while (i < aText.size()) {
    const char c = aText[i];
    if (c == quote) {
      return i + 1;
    }
    if (c == '\\') {
      i += 2;
      continue;
    }
    if (IsNewline(c)) {
      return i;
    }
    ++i;
  }
  return aText.size();
}

// The end of the comment that starts at aText[aPos] ("/*"): after its "*/", or the end of text.
inline std::size_t SkipComment(std::string_view aText, std::size_t aPos) {
  const std::size_t close = aText.find("*/", aPos + 2);
  return close == std::string_view::npos ? aText.size() : close + 2;
}

// A byte that may be part of a name: letters, digits, '-', '_', escapes and anything non-ASCII.
inline bool IsNameByte(char c) {
  const auto b = static_cast<unsigned char>(c);
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' ||
         b == '_' || b == '\\' || b >= 0x80;
}

// True when the '(' at aText[aParen] opens an unquoted url: the name before it is "url" (any
// case) and the first character after the white space that follows is not a quote.
inline bool OpensUnquotedUrl(std::string_view aText, std::size_t aParen) {
  if (aParen < 3) {
    return false;
  }
  const std::string_view name = aText.substr(aParen - 3, 3);
  if ((name[0] | 0x20) != 'u' || (name[1] | 0x20) != 'r' || (name[2] | 0x20) != 'l' ||
      (aParen > 3 && IsNameByte(aText[aParen - 4]))) {
    return false;
  }
  std::size_t i = aParen + 1;
  while (i < aText.size() && IsCssWhiteSpace(aText[i])) {
    ++i;
  }
  return i >= aText.size() || (aText[i] != '"' && aText[i] != '\'');
}

// The end of an unquoted url whose '(' is at aText[aParen]: after its ')', or the end of text.
inline std::size_t SkipUnquotedUrl(std::string_view aText, std::size_t aParen) {
  std::size_t i = aParen + 1;
  while (i < aText.size() && aText[i] != ')') {
    i += aText[i] == '\\' ? 2 : 1;
  }
  return i < aText.size() ? i + 1 : aText.size();
}

// How an at-rule ends: with the ';' of a statement, with the '}' of its block, or cut short
// by a '}' that closes a block around it or by the end of the text.
enum class TAtRuleEnd : unsigned char { Statement, Block, Cut };

// The end of an at-rule whose name ends at aFrom: after the ';' of a statement or the '}' of
// its block, or (cut short) at the '}' of a block around it, not taken, or the end of the text.
// Strings, comments, escapes and unquoted url(...) are read on the way.
inline std::size_t FindAtRuleEnd(std::string_view aText, std::size_t aFrom, TAtRuleEnd& aHow) {
  int parens = 0;
  int braces = 0;
  std::size_t i = aFrom;
  aHow = TAtRuleEnd::Cut;
  while (i < aText.size()) {
    const char c = aText[i];
    if (c == '"' || c == '\'') {
      i = SkipString(aText, i);
      continue;
    }
    if (c == '\\') {
      i += 2;
      continue;
    }
    if (c == '/' && i + 1 < aText.size() && aText[i + 1] == '*') {
      i = SkipComment(aText, i);
      continue;
    }
    if (c == '(' && OpensUnquotedUrl(aText, i)) {
      i = SkipUnquotedUrl(aText, i);
      continue;
    }
    if (c == '(') {
      ++parens;
    } else if (c == ')') {
      parens = parens > 0 ? parens - 1 : 0;
    } else if (c == '{') {
      ++braces;
    } else if (c == '}') {
      if (braces == 0) {
        return i;
      }
      if (--braces == 0) {
        aHow = TAtRuleEnd::Block;
        return i + 1;
      }
    } else if (c == ';' && braces == 0 && parens == 0) {
      aHow = TAtRuleEnd::Statement;
      return i + 1;
    }
    ++i;
  }
  return aText.size();
}

}  // namespace tesselo::css_lexing
