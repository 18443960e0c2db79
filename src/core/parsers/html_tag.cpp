#include "core/parsers/html_tag.h"

#include "core/common/string_utils.h"

namespace tesselo {

std::string_view TNuHtmlTag::GetAttrValue(std::string_view aName) const {
  for (const TNuHtmlAttr& attr : Attributes) {
    if (EqualsIgnoreAsciiCase(attr.Name, aName)) {
      return attr.Value;
    }
  }
  return {};
}

void TNuHtmlTag::SetAttrValue(std::string_view aName, std::string_view aValue) {
  for (TNuHtmlAttr& attr : Attributes) {
    if (EqualsIgnoreAsciiCase(attr.Name, aName)) {
      attr.Value.assign(aValue);
      return;
    }
  }
  Attributes.push_back({std::string(aName), std::string(aValue)});
}

void TNuHtmlTag::WriteSource(std::string& aOut) const {
  aOut += TagType == TDITagType::ttEndTag ? "</" : "<";
  aOut += Name;
  if (TagType != TDITagType::ttEndTag) {
    for (const TNuHtmlAttr& attr : Attributes) {
      aOut += ' ';
      aOut += attr.Name;
      if (!attr.Value.empty()) {
        aOut += "=\"";
        for (char c : attr.Value) {
          if (c == '"') {
            aOut += "&quot;";
          } else {
            aOut += c;
          }
        }
        aOut += '"';
      }
    }
  }
  aOut += TagType == TDITagType::ttEmptyElementTag ? "/>" : ">";
}

}  // namespace tesselo
