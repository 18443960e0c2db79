#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tesselo {

enum class TDITagType { ttStartTag, ttEndTag, ttEmptyElementTag };

struct TNuHtmlAttr {
  std::string Name;
  std::string Value;  // as written in the source, without its quotes; empty when absent
};

// One HTML tag as the scanner read it: its type, its name as written and its attributes in
// source order.
class TNuHtmlTag {
 public:
  // The value of the first attribute named aName (ignoring ASCII case); empty when absent.
  std::string_view GetAttrValue(std::string_view aName) const;
  // Replaces the value of the first attribute named aName (ignoring case) or appends one.
  void SetAttrValue(std::string_view aName, std::string_view aValue);
  // Writes the tag back as source: every value is double-quoted (a double quote inside a value
  // becomes &quot;), an attribute with an empty value is written by name alone.
  void WriteSource(std::string& aOut) const;

  TDITagType TagType = TDITagType::ttStartTag;
  std::string Name;
  std::vector<TNuHtmlAttr> Attributes;
};

}  // namespace tesselo
