/*
 * Converts the saved tab list to and from a compact JSON object holding a "tabs" array of {file,
 * caret, firstLine, split, preview} and an "active" index. Writing keeps every field as it is;
 * reading tolerates malformed input by dropping or clamping what does not fit.
 */
#include "core/settings/open_tabs.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace tesselo {

namespace {

// A whole number member of aObject, or aDefault when it is missing or of another type.
std::int64_t IntegerOr(const nlohmann::json& aObject, const char* aKey, std::int64_t aDefault) {
  const auto it = aObject.find(aKey);
  return it != aObject.end() && it->is_number_integer() ? it->get<std::int64_t>() : aDefault;
}

}  // namespace

std::string WriteOpenTabs(const TOpenTabs& aTabs) {
  nlohmann::json tabs = nlohmann::json::array();
  for (const TOpenTab& tab : aTabs.Tabs) {
    tabs.push_back({{"file", tab.File},
                    {"caret", tab.Caret},
                    {"firstLine", tab.FirstLine},
                    {"split", tab.Split},
                    {"preview", tab.Preview}});
  }
  // Invalid UTF-8 in a path (a file name in a legacy encoding) is replaced, not thrown on.
  return nlohmann::json{{"tabs", tabs}, {"active", aTabs.Active}}.dump(
      -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

TOpenTabs ReadOpenTabs(std::string_view aJson) {
  TOpenTabs result;
  // With exceptions off, a parse error gives a discarded value, which is not an object, so the
  // result has no tabs.
  const nlohmann::json root = nlohmann::json::parse(aJson, nullptr, false);
  if (!root.is_object()) {
    return result;
  }
  const auto tabs = root.find("tabs");
  if (tabs == root.end() || !tabs->is_array()) {
    return result;
  }
  const std::int64_t active = IntegerOr(root, "active", -1);
  std::int64_t index = -1;
  for (const nlohmann::json& entry : *tabs) {
    // index counts every stored entry, skipped ones too, because "active" is compared against
    // positions in the stored array. With entries [bad, A, B] and active 2, B lands at result
    // index 1, so Active becomes 1; with active 0, which names the skipped entry, Active stays -1.
    ++index;
    const auto file = entry.is_object() ? entry.find("file") : entry.end();
    if (!entry.is_object() || file == entry.end() || !file->is_string() ||
        file->get_ref<const std::string&>().empty()) {
      continue;
    }
    TOpenTab tab;
    tab.File = file->get<std::string>();
    tab.Caret = std::max<std::int64_t>(0, IntegerOr(entry, "caret", 0));
    tab.FirstLine = std::max<std::int64_t>(0, IntegerOr(entry, "firstLine", 0));
    // Split is clamped to 0..16, so 40 becomes 16 and -3 becomes 0.
    tab.Split = static_cast<int>(std::clamp<std::int64_t>(IntegerOr(entry, "split", 0), 0, 16));
    const auto preview = entry.find("preview");
    tab.Preview = preview != entry.end() && preview->is_boolean() && preview->get<bool>();
    if (index == active) {
      result.Active = static_cast<int>(result.Tabs.size());
    }
    result.Tabs.push_back(std::move(tab));
  }
  return result;
}

}  // namespace tesselo
