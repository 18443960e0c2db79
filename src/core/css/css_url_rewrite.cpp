/*
 * Copies a style sheet byte by byte and replaces only the addresses in url(...) and in the quoted
 * string after @import, leaving everything else as written. One loop walks the text and hands
 * comments, strings and escapes to the css_lexing skippers, so that a "url(" or "@import" inside
 * them is copied unchanged. Each candidate address goes through Resolved, which calls aResolve and
 * decides whether to keep the old text. A replacement is always written in double quotes, and any
 * white space around an unquoted address is kept.
 */
#include "core/css/css_url_rewrite.h"

#include "core/common/white_space.h"
#include "core/css/css_lexing.h"

namespace tesselo {

namespace {

using namespace css_lexing;

// Compares against aWord, which must be lower case: "| 0x20" folds only ASCII capitals, so "URL"
// matches "url".
bool StartsWithNoCase(std::string_view aText, std::size_t aPos, std::string_view aWord) {
  if (aText.size() - aPos < aWord.size()) {
    return false;
  }
  for (std::size_t i = 0; i < aWord.size(); ++i) {
    if ((aText[aPos + i] | 0x20) != aWord[i]) {
      return false;
    }
  }
  return true;
}

// The address to write instead of aUrl, or aUrl itself when it stays.
std::string Resolved(std::string_view aUrl,
                     const std::function<std::string(std::string_view)>& aResolve) {
  // Empty, fragment-only and escaped addresses never reach aResolve.
  if (aUrl.empty() || aUrl.front() == '#' || aUrl.find('\\') != std::string_view::npos) {
    return std::string(aUrl);
  }
  std::string result = aResolve(aUrl);
  // A result with a double quote, backslash or line break would break the double-quoted string it
  // is written into, so the original is kept.
  if (result.empty() || result.find_first_of("\"\\\n\r\f") != std::string::npos) {
    return std::string(aUrl);
  }
  return result;
}

}  // namespace

std::string RewriteCssUrls(std::string_view aCss,
                           const std::function<std::string(std::string_view)>& aResolve) {
  std::string out;
  out.reserve(aCss.size() + aCss.size() / 8);
  std::size_t i = 0;
  // Copies a quoted string at aCss[i] (resolving its content when aIsUrl).
  const auto copyString = [&](bool aIsUrl) {
    const std::size_t end = SkipString(aCss, i);
    // An unclosed string runs to the text's end; it is copied unchanged rather than resolved.
    const bool closed = end > i + 1 && aCss[end - 1] == aCss[i];
    if (!aIsUrl || !closed) {
      out.append(aCss.substr(i, end - i));
    } else {
      const std::string_view inner = aCss.substr(i + 1, end - i - 2);
      const std::string url = Resolved(inner, aResolve);
      if (url == inner) {
        out.append(aCss.substr(i, end - i));
      } else {
        out += '"';
        out += url;
        out += '"';
      }
    }
    i = end;
  };
  while (i < aCss.size()) {
    const char c = aCss[i];
    if (c == '/' && i + 1 < aCss.size() && aCss[i + 1] == '*') {
      const std::size_t end = SkipComment(aCss, i);
      out.append(aCss.substr(i, end - i));
      i = end;
    } else if (c == '"' || c == '\'') {
      copyString(false);
    } else if (c == '\\') {
      out.append(aCss.substr(i, 2));
      i += 2;
    } else if (c == '(' && i >= 3 && StartsWithNoCase(aCss, i - 3, "url") &&
               (i == 3 || !IsNameByte(aCss[i - 4]))) {
      out += c;
      ++i;
      std::size_t j = i;
      while (j < aCss.size() && IsCssWhiteSpace(aCss[j])) {
        ++j;
      }
      out.append(aCss.substr(i, j - i));
      i = j;
      if (i < aCss.size() && (aCss[i] == '"' || aCss[i] == '\'')) {
        copyString(true);
        continue;
      }
      // Example: "url( a.png )" with aResolve giving "x/a.png" trims the inner text to "a.png" and
      // writes "url( \"x/a.png\" )", keeping both runs of spaces.
      const std::size_t end = SkipUnquotedUrl(aCss, i - 1);  // just after ')' or the text end
      const bool closed = end <= aCss.size() && end > i && aCss[end - 1] == ')';
      std::size_t last = closed ? end - 1 : end;
      std::size_t trail = last;
      while (trail > i && IsCssWhiteSpace(aCss[trail - 1])) {
        --trail;
      }
      const std::string_view inner = aCss.substr(i, trail - i);
      const std::string url = Resolved(inner, aResolve);
      if (url == inner) {
        out.append(aCss.substr(i, end - i));
      } else {
        out += '"';
        out += url;
        out += '"';
        out.append(aCss.substr(trail, end - trail));
      }
      i = end;
    } else if (c == '@' && StartsWithNoCase(aCss, i + 1, "import") &&
               (i + 7 >= aCss.size() || !IsNameByte(aCss[i + 7]))) {
      out.append(aCss.substr(i, 7));
      i += 7;
      while (i < aCss.size() && IsCssWhiteSpace(aCss[i])) {
        out += aCss[i++];
      }
      if (i < aCss.size() && (aCss[i] == '"' || aCss[i] == '\'')) {
        copyString(true);
      }
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

}  // namespace tesselo
