#pragma once

#include <memory>
#include <vector>

#include "core/completion/code_comp_context.h"
#include "core/completion/code_comp_item.h"

namespace tesselo {

// The editor frame asking for completion. Providers are handed it but answer from the context
// alone; the program's editor frames implement it.
class ICodeEditor;

// A source of completion items: appends its items for the context to aItems and says whether
// it did. Providers may throw for data that failed to load; the error reaches the request.
class ICodeCompItemsProvider {
 public:
  virtual ~ICodeCompItemsProvider() = default;
  virtual bool QueryCodeCompItems(const TCodeCompContext& aToken, ICodeEditor* aEdtr,
                                  TCodeCompItemList& aItems) = 0;
};

// The process-wide completion manager: asks every registered provider, in registration order,
// and orders what they gave. Used from the user-interface thread only.
class TCodeCompMgr {
 public:
  static TCodeCompMgr& Inst();

  // Adds a provider unless the same one is already registered.
  void RegisterCodeCompProvder(std::shared_ptr<ICodeCompItemsProvider> aCodeCompProvider);
  // Appends every provider's items; with aSort, orders them with the context's match string
  // in front. True when aItems holds at least one item.
  bool QueryCodeCompItems(const TCodeCompContext& aToken, ICodeEditor* aEdtr, bool aSort,
                          TCodeCompItemList& aItems);

  int ProviderCount() const { return static_cast<int>(FProviders.size()); }

 private:
  std::vector<std::shared_ptr<ICodeCompItemsProvider>> FProviders;
};

}  // namespace tesselo
