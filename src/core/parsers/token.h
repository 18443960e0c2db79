#pragma once

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

namespace tesselo {

class TNuTokenList;

// A piece of parsed source with its range: the common base of HTML nodes, CSS rules and
// declarations and JavaScript outline entries. What PosStart/PosEnd count is fixed by the model
// that fills them.
class TNuToken {
 public:
  TNuToken() = default;
  virtual ~TNuToken() = default;
  TNuToken(const TNuToken&) = delete;
  TNuToken& operator=(const TNuToken&) = delete;

  // The text shown for the token in navigation lists.
  virtual std::string GetDisplayName() const { return Name; }

  // Creates Children (empty, with the given ownership) unless it already exists.
  void EnsureChildrenListCreated(bool aOwnsObjects);
  bool HasChildren() const { return Children != nullptr; }
  // The child at aIdx, or nullptr without a child list or for an index out of range.
  TNuToken* GetChildByIdx(int aIdx) const;

  std::int64_t UID = -1;
  std::string Name;
  std::unique_ptr<TNuTokenList> Children;
  // Not owned: whoever fills it keeps the text alive as long as the token (the HTML node list
  // keeps one copy of each file name for all its nodes).
  std::string_view FileName;
  // The 32-bit fields last, so that a derived token's small fields fill the space after them.
  std::int32_t PosStart = -1;
  std::int32_t PosEnd = -1;
  std::int32_t TokenTypeId = 0;

 protected:
  // Lets a derived token give its children a list of its own kind.
  virtual std::unique_ptr<TNuTokenList> CreateChildrenList(bool aOwnsObjects) const;
};

// An ordered list of tokens. An owning list destroys its tokens when they are removed or the
// list is cleared or destroyed; a non-owning list only refers to tokens held elsewhere.
class TNuTokenList {
 public:
  explicit TNuTokenList(bool aOwnsObjects);
  virtual ~TNuTokenList();
  TNuTokenList(const TNuTokenList&) = delete;
  TNuTokenList& operator=(const TNuTokenList&) = delete;

  bool OwnsObjects() const { return FOwnsObjects; }
  int Count() const { return static_cast<int>(FItems.size()); }
  TNuToken* Items(int aIdx) const { return FItems[static_cast<std::size_t>(aIdx)]; }

  // Appends the token; an owning list takes it over.
  TNuToken* Add(TNuToken* aToken) {
    FItems.push_back(aToken);
    return aToken;
  }
  TNuToken* Add(std::unique_ptr<TNuToken> aToken) { return Add(aToken.release()); }
  void Delete(int aIdx);
  // Makes room for about aCount more tokens.
  void Reserve(std::size_t aCount) { FItems.reserve(FItems.size() + aCount); }
  // A derived list that frees its tokens its own way calls Clear() in its own destructor.
  void Clear();

  // The first token, in list order, with PosStart <= aPos <= PosEnd; only direct members count.
  virtual TNuToken* FindTokenByPos(std::int32_t aPos) const;
  // The token after aCurrNode, or nullptr when it is the last or not in the list.
  TNuToken* GetNextNode(const TNuToken* aCurrNode) const;
  bool IndexIsValid(int aIdx) const { return aIdx >= 0 && aIdx < Count(); }
  // Sorts by Name, folding only A-Z to lower case; other characters compare by value.
  void SortByName();
  // Points the tokens read from aOldName at aNewName, which must outlive the list (a file was
  // saved under another name).
  virtual void RenameFile(std::string_view aOldName, std::string_view aNewName);

  std::string FileUri;

 protected:
  // Destroys a token an owning list lets go of.
  virtual void DisposeToken(TNuToken* aToken) { delete aToken; }

  std::pmr::vector<TNuToken*> FItems;

 private:
  bool FOwnsObjects;
};

}  // namespace tesselo
