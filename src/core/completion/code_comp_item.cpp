/*
 * Keeps completion items as raw pointers whose deletion depends on the ownership flag, and orders
 * them for display. SortCodeCompItems makes three stable passes: by name, folding only A-Z; then
 * current names before obsolete ones; then, given a prefix, names that start with it before the
 * rest. Each pass is stable, so the later passes form the groups and the earlier order survives
 * inside each group.
 */
#include "core/completion/code_comp_item.h"

#include <algorithm>

namespace tesselo {

namespace {

// Only A-Z fold, and other bytes compare unsigned, so UTF-8 names keep code point order.
unsigned char FoldAZ(char c) {
  const auto u = static_cast<unsigned char>(c);
  // Non-ASCII bytes compare unsigned, so a name starting with "é" (lead byte 0xC3) sorts after
  // every ASCII name.
  return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

bool LessIgnoringAZCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return FoldAZ(x) < FoldAZ(y); });
}

bool StartsWithIgnoringAZCase(std::string_view aText, std::string_view aPrefix) {
  return aText.size() >= aPrefix.size() &&
         std::equal(aPrefix.begin(), aPrefix.end(), aText.begin(),
                    [](char x, char y) { return FoldAZ(x) == FoldAZ(y); });
}

}  // namespace

TCodeCompItemList::~TCodeCompItemList() {
  // Deletion depends on the flag's value at destruction, so a list whose flag was cleared leaves
  // its items alone.
  Clear();
}

TCodeCompItem* TCodeCompItemList::Add(std::unique_ptr<TCodeCompItem> aItem) {
  // The list takes the item over by release; Clear deletes it later only while the flag is set.
  FItems.push_back(aItem.release());
  return FItems.back();
}

TCodeCompItem* TCodeCompItemList::Add(std::string_view aNameAndContent) {
  return Add(
      std::make_unique<TCodeCompItem>(std::string(aNameAndContent), std::string(aNameAndContent)));
}

void TCodeCompItemList::Clear() {
  // A non-owning list only forgets its pointers.
  if (FOwnsObjects) {
    for (TCodeCompItem* item : FItems) {
      delete item;
    }
  }
  FItems.clear();
}

void TCodeCompItemList::SortCodeCompItems(std::string_view aPrefix) {
  std::stable_sort(FItems.begin(), FItems.end(),
                   [](const TCodeCompItem* a, const TCodeCompItem* b) {
                     return LessIgnoringAZCase(a->Name, b->Name);
                   });
  std::stable_partition(FItems.begin(), FItems.end(),
                        [](const TCodeCompItem* item) { return !item->Obsolete; });
  if (!aPrefix.empty()) {
    std::stable_partition(FItems.begin(), FItems.end(), [aPrefix](const TCodeCompItem* item) {
      return StartsWithIgnoringAZCase(item->Name, aPrefix);
    });
  }
}

}  // namespace tesselo
