#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/parsers/byte_find.h"
#include "core/parsers/html_copy_writer.h"

namespace tesselo {

enum class TDITagType : std::uint8_t { ttStartTag, ttEndTag, ttEmptyElementTag };

// One attribute, both parts viewing the text they were read from (or, for a value set with
// SetAttrValue, the caller's text).
struct TNuHtmlAttr {
  std::string_view Name;
  std::string_view Value;  // as written in the source, without its quotes; empty when absent
};

// What a byte means inside a tag, as bits, so that each loop of the tag reader tests its stop
// bytes with one look-up.
enum : unsigned char {
  kTagSpace = 1,  // space, tab, CR, LF, form feed
  kTagSlash = 2,
  kTagClose = 4,  // '>'
  kTagEquals = 8,
};

inline constexpr std::array<unsigned char, 256> kHtmlTagBytes = [] {
  std::array<unsigned char, 256> table{};
  for (const unsigned char c : {' ', '\t', '\n', '\r', '\f'}) {
    table[c] = kTagSpace;
  }
  table['/'] = kTagSlash;
  table['>'] = kTagClose;
  table['='] = kTagEquals;
  return table;
}();

inline bool HtmlTagByteIs(char c, unsigned char aKinds) {
  return (kHtmlTagBytes[static_cast<unsigned char>(c)] & aKinds) != 0;
}

inline bool IsHtmlTagSpace(char c) {
  return HtmlTagByteIs(c, kTagSpace);
}

// Reads the attributes of a tag from aSource[aPos] (just after the tag name) up to its '>' or the
// end of the text, calling aOnAttr(name, value) for each in source order. Returns the index of
// the '>' (aSource.size() when the tag is left open); aSelfClosing tells whether it ends "/>".
// The scanner and the node's tag copy share this, so both read a tag the same way.
template <typename TOnAttr>
std::size_t ReadHtmlTagAttributes(std::string_view aSource, std::size_t aPos, bool& aSelfClosing,
                                  TOnAttr&& aOnAttr) {
  const std::size_t size = aSource.size();
  const char* s = aSource.data();
  std::size_t i = aPos;
  aSelfClosing = false;
  while (i < size && s[i] != '>') {
    const char c = s[i];
    if (IsHtmlTagSpace(c)) {
      ++i;
      continue;
    }
    if (c == '/') {
      ++i;
      aSelfClosing = i < size && s[i] == '>';
      continue;
    }
    aSelfClosing = false;
    const std::size_t nameStart = i;
    ++i;  // the first character may be anything, even '='
    while (i < size && !HtmlTagByteIs(s[i], kTagSpace | kTagSlash | kTagClose | kTagEquals)) {
      ++i;
    }
    const std::string_view name = aSource.substr(nameStart, i - nameStart);
    std::size_t j = i;
    while (j < size && IsHtmlTagSpace(s[j])) {
      ++j;
    }
    std::string_view value;
    if (j < size && s[j] == '=') {
      ++j;
      while (j < size && IsHtmlTagSpace(s[j])) {
        ++j;
      }
      if (j < size && (s[j] == '"' || s[j] == '\'')) {
        const std::size_t close = FindByte(s, j + 1, size, s[j]);
        value = aSource.substr(j + 1, close - j - 1);
        i = close == size ? size : close + 1;
      } else {
        const std::size_t valueStart = j;
        while (j < size && !HtmlTagByteIs(s[j], kTagSpace | kTagClose)) {
          ++j;
        }
        value = aSource.substr(valueStart, j - valueStart);
        i = j;
      }
    }
    aOnAttr(name, value);
  }
  return i;
}

// The tag the scanner stands on: its type, its name as written and its attributes in source
// order, all viewing the source text.
class TNuHtmlTag {
 public:
  // The value of the first attribute named aName (ignoring ASCII case); empty when absent.
  std::string_view GetAttrValue(std::string_view aName) const;
  // Replaces the value of the first attribute named aName (ignoring case) or appends one. The
  // tag keeps views: aName and aValue must outlive its use.
  void SetAttrValue(std::string_view aName, std::string_view aValue);
  // Writes the tag back as source: every value is double-quoted (a double quote inside a value
  // becomes &quot;), an attribute with an empty value is written by name alone.
  void WriteSource(THtmlCopyWriter& aOut) const;
  void WriteSource(std::string& aOut) const;

  TDITagType TagType = TDITagType::ttStartTag;
  std::string_view Name;
  std::vector<TNuHtmlAttr> Attributes;
};

// A node's tag: the type, the name as written and the tag's source text, both viewing text its
// node list keeps. The attributes are read from the source when asked for, the same way the
// scanner reads them; nodes are made for every piece on every edit, attributes are looked up for
// a few.
class TNuHtmlNodeTag {
 public:
  TNuHtmlNodeTag(TDITagType aTagType, std::string_view aName, std::string_view aSource)
      : TagType(aTagType), Name(aName), Source(aSource) {}

  // The value of the first attribute named aName (ignoring ASCII case); empty when absent.
  std::string_view GetAttrValue(std::string_view aName) const;
  std::vector<TNuHtmlAttr> Attributes() const;

  TDITagType TagType;
  std::string_view Name;
  std::string_view Source;  // "<name ...>" as written (without its '>' when left open)
};

}  // namespace tesselo
