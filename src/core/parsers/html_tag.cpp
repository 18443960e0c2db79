/*
 * Implements the two HTML tag types. TNuHtmlTag holds its attributes as a vector of views that can
 * be edited and written back as source. TNuHtmlNodeTag keeps only the tag's source text and
 * re-reads its attributes from it on each request. Both lookups compare names ignoring ASCII case
 * and take the first match. WriteSource asks THtmlCopyWriter for worst-case room, writes through a
 * raw pointer and passes the end pointer back with Advance.
 */
#include "core/parsers/html_tag.h"

#include <cstring>

#include "core/common/string_utils.h"

namespace tesselo {

std::string_view TNuHtmlTag::GetAttrValue(std::string_view aName) const {
  for (const TNuHtmlAttr& attr : Attributes) {
    // Only the first attribute of a duplicated name is ever seen here or changed by SetAttrValue.
    if (EqualsIgnoreAsciiCase(attr.Name, aName)) {
      return attr.Value;
    }
  }
  return {};
}

void TNuHtmlTag::SetAttrValue(std::string_view aName, std::string_view aValue) {
  for (TNuHtmlAttr& attr : Attributes) {
    if (EqualsIgnoreAsciiCase(attr.Name, aName)) {
      attr.Value = aValue;
      return;
    }
  }
  // An absent name is appended, so it is written after all existing attributes.
  Attributes.push_back({aName, aValue});
}

void TNuHtmlTag::WriteSource(THtmlCopyWriter& aOut) const {
  // Room for the longest form: every attribute quoted, every value character a double quote.
  std::size_t room = Name.size() + 3;
  for (const TNuHtmlAttr& attr : Attributes) {
    // Each attribute needs a space, '=' and two quotes (4 bytes), and each value byte may grow to
    // the six bytes of "&quot;". For example, id with value a"b reserves 2+18+4 = 24 bytes for the
    // 14 written.
    room += attr.Name.size() + attr.Value.size() * 6 + 4;
  }
  char* at = aOut.Room(room);
  *at++ = '<';
  if (TagType == TDITagType::ttEndTag) {
    *at++ = '/';
  }
  at = PutText(at, Name);
  if (TagType != TDITagType::ttEndTag) {
    for (const TNuHtmlAttr& attr : Attributes) {
      *at++ = ' ';
      at = PutText(at, attr.Name);
      if (attr.Value.empty()) {
        continue;
      }
      *at++ = '=';
      *at++ = '"';
      std::string_view rest = attr.Value;
      // Values seldom hold a double quote: copy the stretches between them whole. Most values
      // are short, and FindByte looks at their first bytes without a call.
      for (;;) {
        // The check below relies on FindByte giving rest.size() when no quote is left.
        const std::size_t quote = FindByte(rest.data(), 0, rest.size(), '"');
        at = PutText(at, rest.substr(0, quote));
        if (quote == rest.size()) {
          break;
        }
        at = PutText(at, "&quot;");
        rest.remove_prefix(quote + 1);
      }
      *at++ = '"';
    }
  }
  if (TagType == TDITagType::ttEmptyElementTag) {
    *at++ = '/';
  }
  *at++ = '>';
  // Passes the final write position back, so only the bytes actually written count, not the whole
  // reserved room.
  aOut.Advance(at);
}

void TNuHtmlTag::WriteSource(std::string& aOut) const {
  std::string tag;
  {
    // The braces end the writer's life before tag is appended, so anything the writer does on
    // leaving scope is done first.
    THtmlCopyWriter writer(tag, 0);
    WriteSource(writer);
  }
  aOut += tag;
}

namespace {

// Where the attributes of the tag source aSource ("<name ..." or "</name ...") begin.
std::size_t AttributesStart(std::string_view aSource) {
  // Index 0 is the '<'. For "<a href=x>" this returns 2, and for "</p>" the '/' is skipped and it
  // returns 3.
  std::size_t i = 1;
  if (i < aSource.size() && aSource[i] == '/') {
    ++i;
  }
  while (i < aSource.size() && !IsHtmlTagSpace(aSource[i]) && aSource[i] != '/' &&
         aSource[i] != '>') {
    ++i;
  }
  return i;
}

}  // namespace

std::string_view TNuHtmlNodeTag::GetAttrValue(std::string_view aName) const {
  std::string_view found;
  bool seen = false;
  // End tags carry no attributes, so they always give an empty value.
  if (TagType != TDITagType::ttEndTag) {
    bool selfClosing = false;
    ReadHtmlTagAttributes(Source, AttributesStart(Source), selfClosing,
                          [&](std::string_view aAttrName, std::string_view aValue) {
                            // The reader calls back for every attribute and cannot stop early, so
                            // seen keeps the first match from being overwritten.
                            if (!seen && EqualsIgnoreAsciiCase(aAttrName, aName)) {
                              found = aValue;
                              seen = true;
                            }
                          });
  }
  return found;
}

std::vector<TNuHtmlAttr> TNuHtmlNodeTag::Attributes() const {
  std::vector<TNuHtmlAttr> attributes;
  if (TagType != TDITagType::ttEndTag) {
    bool selfClosing = false;
    ReadHtmlTagAttributes(Source, AttributesStart(Source), selfClosing,
                          [&](std::string_view aName, std::string_view aValue) {
                            attributes.push_back({aName, aValue});
                          });
  }
  return attributes;
}

}  // namespace tesselo
