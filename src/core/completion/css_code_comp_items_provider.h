#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/completion/code_comp_mgr.h"

namespace tesselo {

// Offers CSS property names (in data file order) and the values of the property being typed
// into, with macro references such as "<color>" expanded in place. Data that failed to load, or
// an unknown property, gives no items and no error.
class TCssCodeCompItemsProvider : public ICodeCompItemsProvider {
 public:
  // From the built-in data.
  TCssCodeCompItemsProvider();
  explicit TCssCodeCompItemsProvider(std::string_view aCssJson);

  bool QueryCodeCompItems(const TCodeCompContext& aToken, ICodeEditor* aEdtr,
                          TCodeCompItemList& aItems) override;

  // Creates the process's CSS provider once and registers it with the completion manager.
  static void RegisterCssCodeCompProvderSingleInstance();

 private:
  bool AddPropNames(TCodeCompItemList& aItems) const;
  bool AddPropValues(const TCodeCompContext& aToken, TCodeCompItemList& aItems) const;
  // Appends the entries of aValues, expanding macro references; aExpanding holds the macros
  // being expanded, so a macro that refers back to itself ends instead of recursing forever.
  void AddValues(const nlohmann::ordered_json& aValues, std::vector<std::string>& aExpanding,
                 TCodeCompItemList& aItems) const;

  nlohmann::ordered_json FCssJson;  // kept in file order: property names are offered so
};

}  // namespace tesselo
