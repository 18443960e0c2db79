#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tesselo {

// One name of today's HTML and CSS data: an element (with its attributes), an attribute, a
// property (with its values) or a value, with a short description when the data has one.
struct TWebCompletionEntry {
  std::string Name;
  std::string Desc;
  bool Obsolete = false;
  bool Void = false;                          // elements: no end tag
  std::vector<TWebCompletionEntry> Children;  // attributes of an element, values of a property
  std::unordered_map<std::string, std::size_t> ChildIndex;

  const TWebCompletionEntry* FindChild(std::string_view aName) const;
};

// A list of entries with lookup by name. Built from the converted data: an object whose member
// aListKey is an array of {name, desc, obsolete, void, <aChildKey>: [...]}. Text that does not
// parse leaves the list empty (IsLoaded false).
class TWebCompletionList {
 public:
  TWebCompletionList() = default;
  TWebCompletionList(std::string_view aJson, const char* aListKey, const char* aChildKey);

  bool IsLoaded() const { return FLoaded; }
  const std::vector<TWebCompletionEntry>& Entries() const { return FEntries; }
  const TWebCompletionEntry* Find(std::string_view aName) const;

 private:
  std::vector<TWebCompletionEntry> FEntries;
  std::unordered_map<std::string, std::size_t> FIndex;
  bool FLoaded = false;
};

// Today's HTML: the elements with their own attributes, and the global attributes.
struct TWebHtmlData {
  TWebHtmlData() = default;
  explicit TWebHtmlData(std::string_view aJson);
  TWebCompletionList Elements;
  TWebCompletionList Globals;
};

// Today's CSS: the properties with their keyword values.
struct TWebCssData {
  TWebCssData() = default;
  explicit TWebCssData(std::string_view aJson);
  TWebCompletionList Properties;
};

}  // namespace tesselo
