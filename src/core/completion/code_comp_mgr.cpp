#include "core/completion/code_comp_mgr.h"

#include <algorithm>

namespace tesselo {

TCodeCompMgr& TCodeCompMgr::Inst() {
  // A function-local static, built on the first call.
  static TCodeCompMgr instance;
  return instance;
}

void TCodeCompMgr::RegisterCodeCompProvder(
    std::shared_ptr<ICodeCompItemsProvider> aCodeCompProvider) {
  // Null providers are ignored, and so is a second registration of the same object (compared by
  // pointer).
  if (!aCodeCompProvider ||
      std::find(FProviders.begin(), FProviders.end(), aCodeCompProvider) != FProviders.end()) {
    return;
  }
  FProviders.push_back(std::move(aCodeCompProvider));
}

bool TCodeCompMgr::QueryCodeCompItems(const TCodeCompContext& aToken, ICodeEditor* aEdtr,
                                      bool aSort, TCodeCompItemList& aItems) {
  for (const auto& provider : FProviders) {
    // Each provider's own answer is ignored. A provider's exception propagates and leaves the
    // items of earlier providers in aItems.
    provider->QueryCodeCompItems(aToken, aEdtr, aItems);
  }
  if (aSort) {
    aItems.SortCodeCompItems(aToken.MatchStr);
  }
  // Counts every item in aItems, including any it held before the call.
  return aItems.Count() > 0;
}

}  // namespace tesselo
