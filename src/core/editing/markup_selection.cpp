#include "core/editing/markup_selection.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/common/string_utils.h"
#include "core/parsers/html_node.h"

namespace tesselo {

namespace {

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == ':' || c == '_';
}

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Elements whose end tag may be left out; one left open at the selection's end breaks nothing.
bool EndTagIsOptional(std::string_view aName) {
  static constexpr std::array<std::string_view, 17> kNames = {
      "p",     "li",    "dt",    "dd",       "tr",      "td", "th", "option", "optgroup",
      "thead", "tbody", "tfoot", "colgroup", "caption", "rp", "rt", "body"};
  return std::find(kNames.begin(), kNames.end(), aName) != kNames.end();
}

struct TTagAt {
  std::size_t End = 0;  // one past ">" (or the text's end when it never closes)
  std::string Name;     // lower case; empty for comments, doctype and processing instructions
  bool IsEnd = false;
  bool SelfClosed = false;
};

// The markup piece starting at "<" at aPos; aPos must start a tag (see StartsTag).
TTagAt ReadTag(std::string_view aText, std::size_t aPos) {
  TTagAt tag;
  if (aText.substr(aPos, 4) == "<!--") {
    const std::size_t close = aText.find("-->", aPos + 4);
    tag.End = close == std::string_view::npos ? aText.size() : close + 3;
    return tag;
  }
  std::size_t i = aPos + 1;
  if (aText[i] == '/') {
    tag.IsEnd = true;
    ++i;
  }
  const bool named = IsLetter(aText[i]);
  while (named && i < aText.size() && IsNameChar(aText[i])) {
    tag.Name += static_cast<char>(aText[i] | 0x20);
    ++i;
  }
  char quote = 0;
  for (; i < aText.size(); ++i) {
    const char c = aText[i];
    if (quote) {
      quote = c == quote ? 0 : quote;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      tag.SelfClosed = aText[i - 1] == '/';
      tag.End = i + 1;
      return tag;
    }
  }
  tag.End = aText.size();
  return tag;
}

bool StartsTag(std::string_view aText, std::size_t aPos) {
  if (aText[aPos] != '<' || aPos + 1 >= aText.size()) {
    return false;
  }
  const char next = aText[aPos + 1];
  return IsLetter(next) || next == '!' || next == '?' ||
         (next == '/' && aPos + 2 < aText.size() && IsLetter(aText[aPos + 2]));
}

}  // namespace

TMarkupSelection CheckMarkupSelection(std::string_view aText, std::size_t aSelStart,
                                      std::size_t aSelEnd) {
  aSelEnd = std::min(aSelEnd, aText.size());
  aSelStart = std::min(aSelStart, aSelEnd);
  std::vector<std::string> open;  // elements started inside the selection
  std::size_t pos = 0;
  while (pos < aSelEnd) {
    if (!StartsTag(aText, pos)) {
      ++pos;
      continue;
    }
    const TTagAt tag = ReadTag(aText, pos);
    const bool startsInside = pos >= aSelStart;
    // An end strictly inside the piece: the selection cuts a tag or comment in two.
    if ((aSelStart > pos && aSelStart < tag.End) || (aSelEnd > pos && aSelEnd < tag.End)) {
      return TMarkupSelection::InsideTag;
    }
    std::size_t next = tag.End;
    if (!tag.Name.empty() && !tag.IsEnd && (tag.Name == "script" || tag.Name == "style")) {
      // Raw text: nothing in it is markup until the matching end tag.
      const std::string close = "</" + tag.Name;
      std::size_t at = tag.End;
      while (at < aText.size() && !EqualsIgnoreAsciiCase(aText.substr(at, close.size()), close)) {
        at = aText.find('<', at + 1);
        at = at == std::string_view::npos ? aText.size() : at;
      }
      if (startsInside && at >= aSelEnd) {
        return TMarkupSelection::CrossesElements;
      }
      if (!startsInside && at > aSelStart) {
        return TMarkupSelection::InsideTag;  // the selection is script or style code
      }
      next = at;
    } else if (startsInside && !tag.Name.empty()) {
      if (!tag.IsEnd) {
        if (!tag.SelfClosed && !TNuHtmlNode::IsSelfClosingTag(tag.Name)) {
          open.push_back(tag.Name);
        }
      } else {
        // Close what it names, letting elements with optional end tags end with it.
        while (!open.empty() && open.back() != tag.Name && EndTagIsOptional(open.back())) {
          open.pop_back();
        }
        if (open.empty() || open.back() != tag.Name) {
          return TMarkupSelection::CrossesElements;
        }
        open.pop_back();
      }
    }
    pos = next;
  }
  for (const std::string& name : open) {
    if (!EndTagIsOptional(name)) {
      return TMarkupSelection::CrossesElements;
    }
  }
  return TMarkupSelection::Wrappable;
}

}  // namespace tesselo
