/*
 * Scans the start of a document for the place where it names its own charset and returns the byte
 * range of that name. FindCharsetDeclaration first checks for a leading CSS @charset rule. It then
 * walks each '<' in turn, skipping comments, and searches the text of each <meta tag for
 * "charset". ValueAfterCharset parses the "=" and the name after each match. The first value found
 * wins, and IsUtf8CharsetName lets callers judge the name that the range points at.
 */
#include "core/files/charset_declaration.h"

#include "core/common/string_utils.h"
#include "core/common/white_space.h"

namespace tesselo {
namespace {

// Declarations past the first 64 KiB are not looked for, which bounds the scan on large documents.
constexpr std::size_t kScanLimit = 64 * 1024;

bool IsCharsetNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == ':';
}

bool StartsWithIgnoreCase(std::string_view aText, std::size_t aPos, std::string_view aWord) {
  return aText.size() - aPos >= aWord.size() &&
         EqualsIgnoreAsciiCase(aText.substr(aPos, aWord.size()), aWord);
}

// The value after "charset" at aPos inside a tag that ends at aEnd: "charset", "=", an optional
// quote and the name.
std::optional<TCharsetDeclaration> ValueAfterCharset(std::string_view aText, std::size_t aPos,
                                                     std::size_t aEnd) {
  // 7 is the length of "charset". Whitespace may stand on either side of the "=", as in HTML
  // attributes.
  std::size_t p = aPos + 7;
  while (p < aEnd && IsHtmlWhiteSpace(aText[p])) {
    ++p;
  }
  if (p >= aEnd || aText[p] != '=') {
    return std::nullopt;
  }
  ++p;
  while (p < aEnd && IsHtmlWhiteSpace(aText[p])) {
    ++p;
  }
  // An opening quote is skipped but no closing one is required: the name ends at the first
  // character outside IsCharsetNameChar, so in content="text/html; charset=utf-8" the closing
  // quote ends it.
  if (p < aEnd && (aText[p] == '"' || aText[p] == '\'')) {
    ++p;
  }
  const std::size_t start = p;
  while (p < aEnd && IsCharsetNameChar(aText[p])) {
    ++p;
  }
  // "charset=" with no name is not a declaration, so the caller goes on searching the rest of the
  // tag.
  if (p == start) {
    return std::nullopt;
  }
  return TCharsetDeclaration{start, p - start};
}

}  // namespace

std::optional<TCharsetDeclaration> FindCharsetDeclaration(std::string_view aText) {
  const std::string_view text = aText.substr(0, kScanLimit);
  constexpr std::string_view kCssRule = "@charset \"";
  if (text.starts_with(kCssRule)) {
    const std::size_t end = text.find('"', kCssRule.size());
    // end > size rules out @charset "" with an empty name.
    if (end != std::string_view::npos && end > kCssRule.size()) {
      return TCharsetDeclaration{kCssRule.size(), end - kCssRule.size()};
    }
  }
  for (std::size_t pos = text.find('<'); pos != std::string_view::npos;
       pos = text.find('<', pos + 1)) {
    // Comments are skipped whole so that a commented-out <meta> is not taken; an unclosed comment
    // hides the rest of the text.
    if (text.substr(pos, 4) == "<!--") {
      pos = text.find("-->", pos + 4);
      if (pos == std::string_view::npos) {
        break;
      }
      continue;
    }
    // Whitespace or '/' must follow "<meta", so a tag such as <metadata> is not read as a meta
    // tag.
    if (!StartsWithIgnoreCase(text, pos, "<meta") || pos + 5 >= text.size() ||
        !(IsHtmlWhiteSpace(text[pos + 5]) || text[pos + 5] == '/')) {
      continue;
    }
    const std::size_t end = text.find('>', pos);
    if (end == std::string_view::npos) {
      break;
    }
    // Every position inside the tag is tried, so "charset" is found both as an attribute name and
    // inside a content value; p + 7 <= end keeps the whole word before the '>'.
    for (std::size_t p = pos + 5; p + 7 <= end; ++p) {
      if (StartsWithIgnoreCase(text, p, "charset")) {
        if (const auto found = ValueAfterCharset(text, p, end)) {
          return found;
        }
      }
    }
    // The search resumes after the tag's '>' so the tag's own text is not scanned again for '<'.
    pos = end;
  }
  return std::nullopt;
}

bool IsUtf8CharsetName(std::string_view aName) {
  return EqualsIgnoreAsciiCase(aName, "utf-8") || EqualsIgnoreAsciiCase(aName, "utf8");
}

}  // namespace tesselo
