/*
 * Checks how TNuTokenList and TNuToken handle ownership, lookup by position and sorting by name,
 * and how the JavaScript subclass names and nests declarations. MakeToken and AddJs append a new
 * heap token to a list, fill its fields and return the stored pointer so expectations can compare
 * identities. TCountedToken adds one to a shared int when destroyed, so each block's closing brace
 * shows whether a list freed its items.
 */
#include "core/parsers/token.h"

#include <gtest/gtest.h>

#include "core/parsers/js_token.h"

namespace tesselo {
namespace {

// Counts destructions so ownership can be checked without a leak checker.
struct TCountedToken : TNuToken {
  // FDestroyed points at a counter that must outlive every instance; here destroyed is declared
  // before all of them.
  explicit TCountedToken(int* aDestroyed) : FDestroyed(aDestroyed) {}
  ~TCountedToken() override { ++*FDestroyed; }
  int* FDestroyed;
};

// Add hands back the pointer it stored, so an owning list frees the token while the caller keeps a
// plain pointer to it.
TNuToken* MakeToken(TNuTokenList& aList, const std::string& aName, int aStart, int aEnd) {
  auto* token = aList.Add(new TNuToken);
  token->Name = aName;
  token->PosStart = aStart;
  token->PosEnd = aEnd;
  return token;
}

TEST(TokenList, OwnershipDecidesWhetherTokensAreDestroyed) {
  int destroyed = 0;
  {
    TNuTokenList owning(true);
    owning.Add(new TCountedToken(&destroyed));
    owning.Add(new TCountedToken(&destroyed));
    // Delete on an owning list destroys the removed token at once, so the count is 1 before the
    // scope ends.
    owning.Delete(0);
    EXPECT_EQ(destroyed, 1);
  }
  // Leaving the scope destroys the one token still in the list.
  EXPECT_EQ(destroyed, 2);

  TCountedToken kept(&destroyed);
  {
    // A non-owning list holds a stack object here; neither Clear nor its destructor may destroy
    // it, so the count stays at 2.
    TNuTokenList borrowing(false);
    borrowing.Add(&kept);
    borrowing.Clear();
  }
  EXPECT_EQ(destroyed, 2);

  // A token's child list follows its own flag: the parent owning a borrowing child list.
  TCountedToken child(&destroyed);
  {
    TNuToken parent;
    EXPECT_FALSE(parent.HasChildren());
    parent.EnsureChildrenListCreated(false);
    // The list already exists, so this call keeps the first call's non-owning flag.
    parent.EnsureChildrenListCreated(true);  // already there: flag unchanged
    EXPECT_TRUE(parent.HasChildren());
    EXPECT_FALSE(parent.Children->OwnsObjects());
    parent.Children->Add(&child);
    EXPECT_EQ(parent.GetChildByIdx(0), &child);
    EXPECT_EQ(parent.GetChildByIdx(1), nullptr);
    EXPECT_EQ(parent.GetChildByIdx(-1), nullptr);
  }
  // parent is gone, but its non-owning child list left child alive.
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(TNuToken().GetChildByIdx(0), nullptr);
}

TEST(TokenList, FindTokenByPosIsInclusiveAndTakesTheEarliest) {
  TNuTokenList list(true);
  TNuToken* outer = MakeToken(list, "outer", 1, 10);
  TNuToken* inner = MakeToken(list, "inner", 3, 5);
  TNuToken* last = MakeToken(list, "last", 11, 11);
  // inner (3-5) also holds 4, but the search walks list order and returns the first match.
  EXPECT_EQ(list.FindTokenByPos(4), outer);  // overlapping: earliest in list order
  EXPECT_EQ(list.FindTokenByPos(1), outer);
  // Both ends count: 1 and 10 are outer's own bounds.
  EXPECT_EQ(list.FindTokenByPos(10), outer);
  EXPECT_EQ(list.FindTokenByPos(11), last);
  EXPECT_EQ(list.FindTokenByPos(0), nullptr);
  EXPECT_EQ(list.FindTokenByPos(12), nullptr);

  EXPECT_EQ(list.GetNextNode(outer), inner);
  EXPECT_EQ(list.GetNextNode(last), nullptr);
  TNuToken stranger;
  // A token that is not in the list has no next node.
  EXPECT_EQ(list.GetNextNode(&stranger), nullptr);
  EXPECT_TRUE(list.IndexIsValid(0));
  EXPECT_TRUE(list.IndexIsValid(2));
  EXPECT_FALSE(list.IndexIsValid(3));
  EXPECT_FALSE(list.IndexIsValid(-1));
}

TEST(TokenList, SortByNameFoldsOnlyAsciiLetters) {
  TNuTokenList list(true);
  for (const char* name : {"C", "b", "A", "_x", "\xC3\xA9", "a"}) {
    MakeToken(list, name, 0, 0);
  }
  list.SortByName();
  std::vector<std::string> names;
  for (int i = 0; i < list.Count(); ++i) {
    names.push_back(list.Items(i)->Name);
  }
  // "A" and "a" are equal and keep their order; '_' (95) sorts before letters folded to lower
  // case (97..), and a non-ASCII letter after all of them.
  EXPECT_EQ(names, (std::vector<std::string>{"_x", "A", "a", "b", "C", "\xC3\xA9"}));
}

// PosEnd is set two past the start; DefEndPos is what bounds the declaration's body in the lookups
// below.
TNuJsToken* AddJs(TNuTokenList& aList, std::string aName, int aType, int aStart, int aDefEnd) {
  auto* token = static_cast<TNuJsToken*>(aList.Add(new TNuJsToken));
  token->Name = std::move(aName);
  token->TokenTypeId = aType;
  token->PosStart = aStart;
  token->PosEnd = aStart + 2;
  token->DefEndPos = aDefEnd;
  return token;
}

TEST(JsTokens, DisplayNameAndInnermostDeclaration) {
  TNuJsTokenList outline(true);
  TNuJsToken* obj = AddJs(outline, "app", TNuJsToken::kObjectLiteral, 1, 100);
  obj->EnsureChildrenListCreated(true);
  // A JS token's child list is a TNuJsTokenList, so AddJs can append TNuJsToken items to it.
  ASSERT_NE(dynamic_cast<TNuJsTokenList*>(obj->Children.get()), nullptr);
  TNuJsToken* fn = AddJs(*obj->Children, "init", TNuJsToken::kFunction, 10, 40);
  // This type id gets no suffix in its display name, yet it still counts as a declaration for the
  // position lookup.
  TNuJsToken* plain = AddJs(outline, "x", 7, 120, 130);

  EXPECT_EQ(obj->GetDisplayName(), "app{}");
  EXPECT_EQ(fn->GetDisplayName(), "init()");
  EXPECT_EQ(plain->GetDisplayName(), "x");
  // 20 lies in both app (1-100) and init (10-40); the innermost, the child, wins.
  EXPECT_EQ(outline.FindJsObjFuncDeclByPos(20), fn);
  EXPECT_EQ(outline.FindJsObjFuncDeclByPos(40), fn);
  // 50 lies inside app but past init's body end of 40, so the lookup falls back to the outer
  // object.
  EXPECT_EQ(outline.FindJsObjFuncDeclByPos(50), obj);  // children have no answer
  EXPECT_EQ(outline.FindJsObjFuncDeclByPos(125), plain);
  EXPECT_EQ(outline.FindJsObjFuncDeclByPos(110), nullptr);
}

}  // namespace
}  // namespace tesselo
