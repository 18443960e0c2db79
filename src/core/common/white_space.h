#pragma once

namespace tesselo {

// The white space of each format the core reads. The sets differ (the vertical tab), so a scanner
// takes the one its format defines, never the locale's isspace.

// HTML's "ASCII whitespace": tab, line feed, form feed, carriage return and space.
inline bool IsHtmlWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// CSS white space in text that was not preprocessed, where carriage return and form feed are
// line breaks as line feed is: the same bytes as HTML's.
inline bool IsCssWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// C's isspace in the "C" locale, which is also what "\s" matches in an ASCII regular
// expression: HTML's set and the vertical tab.
inline bool IsCLocaleWhiteSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace tesselo
