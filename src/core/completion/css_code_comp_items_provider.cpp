#include "core/completion/css_code_comp_items_provider.h"

#include <algorithm>
#include <memory>

#include "core/common/string_utils.h"
#include "core/completion/completion_data.h"

namespace tesselo {

namespace {

// The member aKey of an object, or nullptr.
const nlohmann::ordered_json* Member(const nlohmann::ordered_json& aObject,
                                     const std::string& aKey) {
  if (!aObject.is_object()) {
    return nullptr;
  }
  const auto found = aObject.find(aKey);
  return found != aObject.end() ? &*found : nullptr;
}

// "<name>" (three characters at least) refers to the macro name.
bool IsMacroReference(const std::string& aValue) {
  return aValue.size() >= 3 && aValue.front() == '<' && aValue.back() == '>';
}

}  // namespace

TCssCodeCompItemsProvider::TCssCodeCompItemsProvider()
    : TCssCodeCompItemsProvider(GetCodeCompleteResource("code_complete_css_json").value_or("")) {}

TCssCodeCompItemsProvider::TCssCodeCompItemsProvider(std::string_view aCssJson)
    : FCssJson(nlohmann::ordered_json::parse(aCssJson, nullptr, false)) {}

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
  const nlohmann::ordered_json* props = Member(FCssJson, "availableCssPropNames");
  if (props == nullptr || !props->is_object()) {
    return false;
  }
  for (const auto& prop : props->items()) {
    aItems.Add(prop.key());
  }
  return !props->empty();
}

bool TCssCodeCompItemsProvider::AddPropValues(const TCodeCompContext& aToken,
                                              TCodeCompItemList& aItems) const {
  const nlohmann::ordered_json* props = Member(FCssJson, "availableCssPropNames");
  if (props == nullptr || !aToken.Parent) {
    return false;
  }
  const nlohmann::ordered_json* values = Member(*props, AsciiLower(aToken.Parent->TargetToken));
  if (values == nullptr || !values->is_array()) {
    return false;
  }
  const int before = aItems.Count();
  std::vector<std::string> expanding;
  AddValues(*values, expanding, aItems);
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
    std::string name = text.substr(1, text.size() - 2);
    const nlohmann::ordered_json* macros = Member(FCssJson, "macros");
    const nlohmann::ordered_json* expansion = macros ? Member(*macros, name) : nullptr;
    if (expansion == nullptr || !expansion->is_array() ||
        std::find(aExpanding.begin(), aExpanding.end(), name) != aExpanding.end()) {
      continue;
    }
    aExpanding.push_back(std::move(name));
    AddValues(*expansion, aExpanding, aItems);
    aExpanding.pop_back();
  }
}

void TCssCodeCompItemsProvider::RegisterCssCodeCompProvderSingleInstance() {
  static const auto instance = std::make_shared<TCssCodeCompItemsProvider>();
  TCodeCompMgr::Inst().RegisterCodeCompProvder(instance);
}

}  // namespace tesselo
