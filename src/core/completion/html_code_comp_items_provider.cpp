/*
 * Answers HTML completion queries for start-tag names and attribute names from two built-in JSON
 * arrays and today's web HTML data. Tag names come in built-in order, with descriptions and
 * obsolete flags from today's data, followed by the elements only today's data has. Attribute
 * names are kept when their entry's "for" list names the lowercased tag from the context's parent,
 * or names the globals. Each is described by the element's own attribute, else by the global one.
 * Today's element and global attributes not yet offered come last.
 */
#include "core/completion/html_code_comp_items_provider.h"

#include <memory>
#include <stdexcept>
#include <unordered_set>

#include "core/common/string_utils.h"
#include "core/completion/completion_data.h"

namespace tesselo {

namespace {

constexpr std::string_view kGlobals = "<globals>";

// The parsed array, or null when the text is not a JSON array.
nlohmann::json ParseArray(std::string_view aJson) {
  // With exceptions off, malformed text parses to a discarded value; that is not an array, so it
  // becomes null, and a null array makes the matching query throw.
  nlohmann::json parsed = nlohmann::json::parse(aJson, nullptr, false);
  return parsed.is_array() ? std::move(parsed) : nlohmann::json();
}

// The string member aKey of an entry, or nothing when the entry or the member is of another kind.
const std::string* StringMember(const nlohmann::json& aEntry, const char* aKey) {
  if (!aEntry.is_object()) {
    return nullptr;
  }
  const auto found = aEntry.find(aKey);
  // get_ptr points into aEntry, so the returned pointer is valid only as long as the parsed tree.
  return found != aEntry.end() && found->is_string() ? found->get_ptr<const std::string*>()
                                                     : nullptr;
}

// Splits a "for" list at ';', dropping the spaces written before each name.
void SplitForList(std::string_view aList, std::vector<std::string_view>& aParts) {
  // Example: "div; span;" gives "div", "span" and a trailing empty part, and an empty list gives
  // one empty part. The test start <= size keeps the part after the last ';'.
  aParts.clear();
  std::size_t start = 0;
  while (start <= aList.size()) {
    std::size_t end = aList.find(';', start);
    if (end == std::string_view::npos) {
      end = aList.size();
    }
    std::string_view part = aList.substr(start, end - start);
    while (!part.empty() && part.front() == ' ') {
      part.remove_prefix(1);
    }
    aParts.push_back(part);
    start = end + 1;
  }
}

}  // namespace

THtmlCodeCompItemsProvider::THtmlCodeCompItemsProvider()
    : THtmlCodeCompItemsProvider(
          GetCodeCompleteResource("code_complete_html_elements").value_or(""),
          GetCodeCompleteResource("code_complete_html_attr_names").value_or(""),
          GetWebCompletionResource("web_html_data").value_or("")) {}

THtmlCodeCompItemsProvider::THtmlCodeCompItemsProvider(std::string_view aElementsJson,
                                                       std::string_view aAttrNamesJson,
                                                       std::string_view aWebHtmlJson)
    : FTagNamesJson(ParseArray(aElementsJson)),
      FAttrNamesJson(ParseArray(aAttrNamesJson)),
      FWeb(aWebHtmlJson) {}

bool THtmlCodeCompItemsProvider::QueryCodeCompItems(const TCodeCompContext& aToken, ICodeEditor*,
                                                    TCodeCompItemList& aItems) {
  switch (aToken.TargetTokenType) {
    case TCodeCompTokenType::cttHtmlStartTagName:
      return AddTagNames(aItems);
    case TCodeCompTokenType::cttHtmlTagAttrName:
      return AddAttrNames(aToken, aItems);
    default:
      return false;
  }
}

bool THtmlCodeCompItemsProvider::AddTagNames(TCodeCompItemList& aItems) const {
  if (FTagNamesJson.is_null()) {
    throw std::runtime_error("FTagNamesJson (Code-complete data for html tags) is not loaded!");
  }
  const int before = aItems.Count();
  std::unordered_set<std::string> offered;
  for (const auto& entry : FTagNamesJson) {
    if (const std::string* tag = StringMember(entry, "tag")) {
      TCodeCompItem* item = aItems.Add(*tag);
      const TWebCompletionEntry* today = FWeb.Elements.Find(*tag);
      if (today) {
        item->Description = today->Desc;
      }
      // When today's data is loaded, a built-in tag it does not know, or that it calls obsolete,
      // is marked obsolete; when it is not loaded, no built-in tag is.
      item->Obsolete = FWeb.Elements.IsLoaded() && (!today || today->Obsolete);
      offered.insert(*tag);
    }
  }
  for (const TWebCompletionEntry& element : FWeb.Elements.Entries()) {
    // Only tags not yet offered are appended, so a tag in both sources keeps its built-in
    // position.
    if (offered.insert(element.Name).second) {
      TCodeCompItem* item = aItems.Add(element.Name);
      item->Description = element.Desc;
      item->Obsolete = element.Obsolete;
    }
  }
  return aItems.Count() > before;
}

bool THtmlCodeCompItemsProvider::AddAttrNames(const TCodeCompContext& aToken,
                                              TCodeCompItemList& aItems) {
  if (FAttrNamesJson.is_null()) {
    throw std::runtime_error(
        "FAttrNamesJson (Code-complete data for html attribute names) is not loaded!");
  }
  // Lowercased so that "DIV" matches entries listed for "div".
  const std::string tagName = AsciiLower(aToken.GetParentTokenString());
  if (!aToken.Parent || IsBlankText(tagName)) {
    throw std::runtime_error(
        "aToken.Parent (the html tag name in the context) shouldn't be nil or blank!");
  }
  const int before = aItems.Count();
  const TWebCompletionEntry* element = FWeb.Elements.Find(tagName);
  // The description of an attribute of this element: its own, else the global one.
  const auto describe = [&](TCodeCompItem* aItem) {
    const TWebCompletionEntry* attr = element ? element->FindChild(aItem->Name) : nullptr;
    if (!attr) {
      attr = FWeb.Globals.Find(aItem->Name);
    }
    if (attr) {
      aItem->Description = attr->Desc;
    }
  };
  std::unordered_set<std::string> offered;
  for (const auto& entry : FAttrNamesJson) {
    const std::string* name = StringMember(entry, "attrName");
    const std::string* forList = StringMember(entry, "for");
    if (name == nullptr || forList == nullptr) {
      continue;
    }
    // FForParts is a member buffer reused across entries and queries, which is why this method is
    // not const; its views point into the entry's string.
    SplitForList(*forList, FForParts);
    for (const std::string_view part : FForParts) {
      // The break adds an entry's name once, even when its list holds both the tag and
      // "<globals>", as in "div; <globals>".
      if (part == tagName || part == kGlobals) {
        describe(aItems.Add(*name));
        offered.insert(*name);
        break;
      }
    }
  }
  // Today's names the built-in list lacks: the element's own, then the global ones.
  for (const auto* list : {element ? &element->Children : nullptr, &FWeb.Globals.Entries()}) {
    for (std::size_t i = 0; list && i < list->size(); ++i) {
      if (offered.insert((*list)[i].Name).second) {
        describe(aItems.Add((*list)[i].Name));
      }
    }
  }
  return aItems.Count() > before;
}

void THtmlCodeCompItemsProvider::RegisterHtmlCodeCompProvderSingleInstance() {
  // The function-local static is built on the first call, and every call passes that same shared
  // instance to the manager.
  static const auto instance = std::make_shared<THtmlCodeCompItemsProvider>();
  TCodeCompMgr::Inst().RegisterCodeCompProvder(instance);
}

}  // namespace tesselo
