/*
 * Answers CSS completion queries from two JSON sources: the built-in data, parsed once into an
 * order-keeping JSON tree, and today's web data held as TWebCssData. QueryCodeCompItems picks the
 * property-name path or the property-value path from the caret's token type. Both paths first
 * append the built-in items, then fill in descriptions from today's data, then append what only
 * today's data has, and report whether anything was added. A value list may name macros, which
 * AddValues expands recursively against the tree's "macros" object.
 */
#include "core/completion/css_code_comp_items_provider.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

#include "core/common/string_utils.h"
#include "core/completion/completion_data.h"

namespace tesselo {

namespace {

// The member aKey of an object, or nullptr.
const nlohmann::ordered_json* Member(const nlohmann::ordered_json& aObject,
                                     const std::string& aKey) {
  // This also covers a tree whose parse failed (a discarded value), so bad data simply has no
  // members.
  if (!aObject.is_object()) {
    return nullptr;
  }
  const auto found = aObject.find(aKey);
  return found != aObject.end() ? &*found : nullptr;
}

// "<name>" (three characters at least) refers to the macro name.
bool IsMacroReference(const std::string& aValue) {
  // Example: "<color>" refers to the macro color, while "<>" and "<" are kept as literal values.
  return aValue.size() >= 3 && aValue.front() == '<' && aValue.back() == '>';
}

}  // namespace

TCssCodeCompItemsProvider::TCssCodeCompItemsProvider()
    : TCssCodeCompItemsProvider(GetCodeCompleteResource("code_complete_css_json").value_or(""),
                                GetWebCompletionResource("web_css_data").value_or("")) {}

// With exceptions off, malformed text parses to a discarded value instead of throwing, and every
// lookup then finds nothing.
TCssCodeCompItemsProvider::TCssCodeCompItemsProvider(std::string_view aCssJson,
                                                     std::string_view aWebCssJson)
    : FCssJson(nlohmann::ordered_json::parse(aCssJson, nullptr, false)), FWeb(aWebCssJson) {}

bool TCssCodeCompItemsProvider::QueryCodeCompItems(const TCodeCompContext& aToken, ICodeEditor*,
                                                   TCodeCompItemList& aItems) {
  switch (aToken.TargetTokenType) {
    case TCodeCompTokenType::cttCssPropName:
      return AddPropNames(aItems);
    case TCodeCompTokenType::cttCssPropValue:
      return AddPropValues(aToken, aItems);
    default:
      return false;
  }
}

bool TCssCodeCompItemsProvider::AddPropNames(TCodeCompItemList& aItems) const {
  // Comparing the count before and after tells whether this call added anything, whatever aItems
  // already held.
  const int before = aItems.Count();
  std::unordered_set<std::string> offered;
  const nlohmann::ordered_json* props = Member(FCssJson, "availableCssPropNames");
  if (props != nullptr && props->is_object()) {
    for (const auto& prop : props->items()) {
      TCodeCompItem* item = aItems.Add(prop.key());
      if (const TWebCompletionEntry* today = FWeb.Properties.Find(prop.key())) {
        item->Description = today->Desc;
        item->Obsolete = today->Obsolete;
      }
      offered.insert(prop.key());
    }
  }
  for (const TWebCompletionEntry& prop : FWeb.Properties.Entries()) {
    // The second member of insert's result is false for a name already offered, so a property in
    // both sources appears once, in its built-in position. Example: built-in color plus web color
    // and gap gives color, then gap.
    if (offered.insert(prop.Name).second) {
      TCodeCompItem* item = aItems.Add(prop.Name);
      item->Description = prop.Desc;
      item->Obsolete = prop.Obsolete;
    }
  }
  return aItems.Count() > before;
}

bool TCssCodeCompItemsProvider::AddPropValues(const TCodeCompContext& aToken,
                                              TCodeCompItemList& aItems) const {
  // Values depend on the property name, which the context parser puts in Parent; without a parent
  // nothing is offered.
  if (!aToken.Parent) {
    return false;
  }
  // Lowercased so that "COLOR:" finds the same list as "color:".
  const std::string name = AsciiLower(aToken.Parent->TargetToken);
  const int before = aItems.Count();
  const nlohmann::ordered_json* props = Member(FCssJson, "availableCssPropNames");
  const nlohmann::ordered_json* values = props ? Member(*props, name) : nullptr;
  if (values != nullptr && values->is_array()) {
    // A fresh stack for each query, so the recursion guard holds only the macros on the current
    // expansion path.
    std::vector<std::string> expanding;
    AddValues(*values, expanding, aItems);
  }
  // Today's keywords the built-in list lacks (display: flex, grid), and the descriptions.
  const TWebCompletionEntry* today = FWeb.Properties.Find(name);
  if (today) {
    std::unordered_set<std::string> offered;
    // Only the items this call added (from index before on) are matched and described; items
    // already in aItems are left alone.
    for (int i = before; i < aItems.Count(); ++i) {
      offered.insert(aItems.Items(i)->Name);
      if (const TWebCompletionEntry* value = today->FindChild(aItems.Items(i)->Name)) {
        aItems.Items(i)->Description = value->Desc;
      }
    }
    for (const TWebCompletionEntry& value : today->Children) {
      if (offered.insert(value.Name).second) {
        aItems.Add(value.Name)->Description = value.Desc;
      }
    }
  }
  return aItems.Count() > before;
}

void TCssCodeCompItemsProvider::AddValues(const nlohmann::ordered_json& aValues,
                                          std::vector<std::string>& aExpanding,
                                          TCodeCompItemList& aItems) const {
  for (const auto& value : aValues) {
    if (!value.is_string()) {
      continue;
    }
    const std::string& text = value.get_ref<const std::string&>();
    if (!IsMacroReference(text)) {
      aItems.Add(text);
      continue;
    }
    // Strips the angle brackets: "<color>" gives color.
    std::string name = text.substr(1, text.size() - 2);
    const nlohmann::ordered_json* macros = Member(FCssJson, "macros");
    const nlohmann::ordered_json* expansion = macros ? Member(*macros, name) : nullptr;
    // An unknown macro or an expansion that is not an array adds no item.
    if (expansion == nullptr || !expansion->is_array() ||
        std::find(aExpanding.begin(), aExpanding.end(), name) != aExpanding.end()) {
      continue;
    }
    aExpanding.push_back(std::move(name));
    AddValues(*expansion, aExpanding, aItems);
    // Popping after the recursive call lets the same macro be expanded again elsewhere in the
    // list, for example in two sibling positions; only a real cycle is cut.
    aExpanding.pop_back();
  }
}

void TCssCodeCompItemsProvider::RegisterCssCodeCompProvderSingleInstance() {
  // The function-local static is built on the first call, and every call passes that same shared
  // instance to the manager.
  static const auto instance = std::make_shared<TCssCodeCompItemsProvider>();
  TCodeCompMgr::Inst().RegisterCodeCompProvder(instance);
}

}  // namespace tesselo
