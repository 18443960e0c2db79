#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/completion/code_comp_mgr.h"
#include "core/completion/web_completion_data.h"

namespace tesselo {

// Offers CSS property names (in data file order) and the values of the property being typed
// into, with macro references such as "<color>" expanded in place. Data that failed to load, or
// an unknown property, gives no items and no error. Today's CSS data adds the properties and
// keyword values the built-in data lacks (after its own) and the descriptions; a built-in
// property today's data calls obsolete (the old box-* ones) is marked so.
class TCssCodeCompItemsProvider : public ICodeCompItemsProvider {
 public:
  // From the built-in data.
  TCssCodeCompItemsProvider();
  // aWebCssJson is today's data as converted at build time; empty for none.
  explicit TCssCodeCompItemsProvider(std::string_view aCssJson, std::string_view aWebCssJson = {});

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
  TWebCssData FWeb;
};

}  // namespace tesselo
