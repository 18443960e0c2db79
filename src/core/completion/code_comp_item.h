#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tesselo {

// One entry of the completion list: Name is shown, filtered and sorted on; Content is inserted
// and may carry the caret marker "$1".
class TCodeCompItem {
 public:
  TCodeCompItem(std::string aName, std::string aContent)
      : Name(std::move(aName)), Content(std::move(aContent)) {}
  virtual ~TCodeCompItem() = default;

  virtual std::string GetContent() const { return Content; }

  std::string Name;
  std::string Content;
  // Where the caret goes after insertion; set when the item is accepted.
  std::int32_t CaretPos = 0;
  // A short description shown beside the selected item; empty when the data has none.
  std::string Description;
  // The data marks the name obsolete: offered, but after the current names.
  bool Obsolete = false;
};

// An ordered list of items. An owning list destroys its items; the list popup takes the items
// over by clearing the flag of the list it was handed.
class TCodeCompItemList {
 public:
  explicit TCodeCompItemList(bool aOwnsObjects = true) : FOwnsObjects(aOwnsObjects) {}
  ~TCodeCompItemList();
  TCodeCompItemList(const TCodeCompItemList&) = delete;
  TCodeCompItemList& operator=(const TCodeCompItemList&) = delete;

  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool aOwnsObjects) { FOwnsObjects = aOwnsObjects; }
  int Count() const { return static_cast<int>(FItems.size()); }
  TCodeCompItem* Items(int aIdx) const { return FItems[static_cast<std::size_t>(aIdx)]; }

  TCodeCompItem* Add(std::unique_ptr<TCodeCompItem> aItem);
  // Appends an item whose shown name is also its content.
  TCodeCompItem* Add(std::string_view aNameAndContent);
  void Clear();

  // Sorts by Name, folding only A-Z; then, for a non-empty aPrefix, moves the names that begin
  // with it (ignoring A-Z case) to the front; obsolete names go after the current ones of their
  // group. Every step keeps the order of equal names.
  void SortCodeCompItems(std::string_view aPrefix);

 private:
  std::vector<TCodeCompItem*> FItems;
  bool FOwnsObjects;
};

}  // namespace tesselo
