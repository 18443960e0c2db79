#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/completion/code_comp_mgr.h"
#include "core/completion/web_completion_data.h"

namespace tesselo {

// Offers tag names (every element of the built-in data, in file order) and the attribute names
// that apply to the tag being typed in (its own and the global ones, duplicates kept). Today's
// HTML data adds the names the built-in lists lack (after them) and the descriptions; a
// built-in element today's data no longer knows is marked obsolete.
class THtmlCodeCompItemsProvider : public ICodeCompItemsProvider {
 public:
  // From the built-in data.
  THtmlCodeCompItemsProvider();
  // From the given texts; data that does not parse into an array stays unloaded, and requests
  // for it then throw. aWebHtmlJson is today's data as converted at build time; empty for none.
  THtmlCodeCompItemsProvider(std::string_view aElementsJson, std::string_view aAttrNamesJson,
                             std::string_view aWebHtmlJson = {});

  // Throws std::runtime_error when the data for the request failed to load, or when an
  // attribute request has no tag name in its parent context.
  bool QueryCodeCompItems(const TCodeCompContext& aToken, ICodeEditor* aEdtr,
                          TCodeCompItemList& aItems) override;

  // Creates the process's HTML provider once and registers it with the completion manager.
  static void RegisterHtmlCodeCompProvderSingleInstance();

 private:
  bool AddTagNames(TCodeCompItemList& aItems) const;
  bool AddAttrNames(const TCodeCompContext& aToken, TCodeCompItemList& aItems);

  nlohmann::json FTagNamesJson;             // null unless loaded
  nlohmann::json FAttrNamesJson;            // null unless loaded
  nlohmann::json FAttrValuesJson;           // attribute values are not offered yet
  std::vector<std::string_view> FForParts;  // reused to split "for" lists
  TWebHtmlData FWeb;
};

}  // namespace tesselo
