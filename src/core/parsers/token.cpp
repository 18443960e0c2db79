/*
 * TNuToken makes its child list through the virtual CreateChildrenList, so a derived token gets a
 * list of its own kind. TNuTokenList stores raw pointers and, when it owns them, sends every
 * removal through the virtual DisposeToken. Position and pointer lookups are linear scans in list
 * order, and the first hit wins. SortByName is the only call that reorders the list.
 */
#include "core/parsers/token.h"

#include <algorithm>

namespace tesselo {

std::unique_ptr<TNuTokenList> TNuToken::CreateChildrenList(bool aOwnsObjects) const {
  return std::make_unique<TNuTokenList>(aOwnsObjects);
}

void TNuToken::EnsureChildrenListCreated(bool aOwnsObjects) {
  if (!Children) {
    // Only the first call creates the list; a later call with different ownership keeps the
    // existing list.
    Children = CreateChildrenList(aOwnsObjects);
  }
}

TNuToken* TNuToken::GetChildByIdx(int aIdx) const {
  if (!Children || !Children->IndexIsValid(aIdx)) {
    return nullptr;
  }
  return Children->Items(aIdx);
}

TNuTokenList::TNuTokenList(bool aOwnsObjects) : FOwnsObjects(aOwnsObjects) {}

TNuTokenList::~TNuTokenList() {
  // Inside a destructor the virtual DisposeToken reaches only this class's version, which is why
  // derived lists clear themselves first.
  Clear();
}

void TNuTokenList::Delete(int aIdx) {
  // Items does not check bounds, so aIdx must be in range.
  TNuToken* token = Items(aIdx);
  FItems.erase(FItems.begin() + aIdx);
  if (FOwnsObjects) {
    DisposeToken(token);
  }
}

void TNuTokenList::Clear() {
  if (FOwnsObjects) {
    for (TNuToken* token : FItems) {
      DisposeToken(token);
    }
  }
  FItems.clear();
}

TNuToken* TNuTokenList::FindTokenByPos(std::int32_t aPos) const {
  for (TNuToken* token : FItems) {
    if (token->PosStart <= aPos && aPos <= token->PosEnd) {
      return token;
    }
  }
  return nullptr;
}

TNuToken* TNuTokenList::GetNextNode(const TNuToken* aCurrNode) const {
  // Matches by pointer identity, not by name or position.
  const auto it = std::find(FItems.begin(), FItems.end(), aCurrNode);
  if (it == FItems.end() || it + 1 == FItems.end()) {
    return nullptr;
  }
  return *(it + 1);
}

void TNuTokenList::RenameFile(std::string_view aOldName, std::string_view aNewName) {
  for (TNuToken* token : FItems) {
    // Compares file names by content, so tokens pointing at different copies of the same name are
    // all moved.
    if (token->FileName == aOldName) {
      token->FileName = aNewName;
    }
  }
}

namespace {

unsigned char FoldAZ(char c) {
  const auto u = static_cast<unsigned char>(c);
  // Only ASCII letters fold: 'B' (66) becomes 'b' (98), while bytes of multibyte UTF-8 compare
  // unchanged.
  return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + 32) : u;
}

}  // namespace

void TNuTokenList::SortByName() {
  // The stable sort keeps names that are equal after folding, such as "Foo" and "foo", in their
  // previous order.
  std::stable_sort(FItems.begin(), FItems.end(), [](const TNuToken* a, const TNuToken* b) {
    return std::lexicographical_compare(a->Name.begin(), a->Name.end(), b->Name.begin(),
                                        b->Name.end(),
                                        [](char x, char y) { return FoldAZ(x) < FoldAZ(y); });
  });
}

}  // namespace tesselo
