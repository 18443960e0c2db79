/*
 * Reads converted HTML and CSS completion data, a JSON object holding arrays of named entries,
 * into lists with a name index. Text that does not parse, or lacks the list array, leaves a list
 * unloaded. Array items that are not objects or have no name are skipped. An entry may carry one
 * level of child entries, read the same way.
 */
#include "core/completion/web_completion_data.h"

#include <nlohmann/json.hpp>

namespace tesselo {

namespace {

std::string StringOf(const nlohmann::json& aObject, const char* aKey) {
  const auto found = aObject.find(aKey);
  // A missing or non-string member gives an empty string, which for "name" makes the item skipped
  // below.
  return found != aObject.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool FlagOf(const nlohmann::json& aObject, const char* aKey) {
  const auto found = aObject.find(aKey);
  return found != aObject.end() && found->is_boolean() && found->get<bool>();
}

// The entries of an array, with an index by name (the first of equal names wins).
void ReadEntries(const nlohmann::json& aArray, const char* aChildKey,
                 std::vector<TWebCompletionEntry>& aEntries,
                 std::unordered_map<std::string, std::size_t>& aIndex) {
  if (!aArray.is_array()) {
    return;
  }
  for (const auto& item : aArray) {
    if (!item.is_object()) {
      continue;
    }
    TWebCompletionEntry entry;
    entry.Name = StringOf(item, "name");
    if (entry.Name.empty()) {
      continue;
    }
    entry.Desc = StringOf(item, "desc");
    entry.Obsolete = FlagOf(item, "obsolete");
    entry.Void = FlagOf(item, "void");
    if (aChildKey) {
      const auto children = item.find(aChildKey);
      if (children != item.end()) {
        // Children are read with no child key, so nesting stops at one level.
        ReadEntries(*children, nullptr, entry.Children, entry.ChildIndex);
      }
    }
    // The size before push_back is the position the entry is about to take.
    aIndex.emplace(entry.Name, aEntries.size());
    aEntries.push_back(std::move(entry));
  }
}

nlohmann::json ParseObject(std::string_view aJson) {
  nlohmann::json parsed = nlohmann::json::parse(aJson, nullptr, false);
  // Parsing without exceptions yields a discarded value on error, which is not an object and so
  // becomes null.
  return parsed.is_object() ? std::move(parsed) : nlohmann::json();
}

}  // namespace

const TWebCompletionEntry* TWebCompletionEntry::FindChild(std::string_view aName) const {
  // The index is keyed by std::string, so the name is copied for the lookup.
  const auto found = ChildIndex.find(std::string(aName));
  return found != ChildIndex.end() ? &Children[found->second] : nullptr;
}

TWebCompletionList::TWebCompletionList(std::string_view aJson, const char* aListKey,
                                       const char* aChildKey) {
  const nlohmann::json data = ParseObject(aJson);
  // Null means the text failed to parse or was not an object; FLoaded stays false.
  if (data.is_null()) {
    return;
  }
  const auto list = data.find(aListKey);
  if (list == data.end() || !list->is_array()) {
    return;
  }
  ReadEntries(*list, aChildKey, FEntries, FIndex);
  FLoaded = true;
}

const TWebCompletionEntry* TWebCompletionList::Find(std::string_view aName) const {
  const auto found = FIndex.find(std::string(aName));
  return found != FIndex.end() ? &FEntries[found->second] : nullptr;
}

// Each list parses the same text on its own.
TWebHtmlData::TWebHtmlData(std::string_view aJson)
    : Elements(aJson, "elements", "attrs"), Globals(aJson, "globals", nullptr) {}

TWebCssData::TWebCssData(std::string_view aJson) : Properties(aJson, "properties", "values") {}

}  // namespace tesselo
