/*
 * Tests the completion item list, the context and the manager on small hand-built data. The item
 * list sorts names without A-Z case and then moves prefix matches forward. The context derives its
 * match string from a caret and its token bounds. The manager collects items from each registered
 * provider in registration order and sorts only when asked.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/completion/code_comp_context.h"
#include "core/completion/code_comp_item.h"
#include "core/completion/code_comp_mgr.h"

namespace tesselo {
namespace {

// Joins item names with commas, so a whole list compares as one string.
std::string Names(const TCodeCompItemList& aItems) {
  std::string out;
  for (int i = 0; i < aItems.Count(); ++i) {
    if (i > 0) {
      out += ',';
    }
    out += aItems.Items(i)->Name;
  }
  return out;
}

TEST(CodeCompItemList, SortsByNameThenPutsPrefixMatchesFirst) {
  TCodeCompItemList items;
  for (const char* name : {"Abbr", "b", "base", "Body"}) {
    items.Add(name);
  }
  items.SortCodeCompItems("b");
  // b, base and Body all start with "b" once case is ignored, so they lead; Abbr keeps its sorted
  // place after them.
  EXPECT_EQ(Names(items), "b,base,Body,Abbr");

  // Equal names keep the order they came in (file order), and the prefix ignores A-Z case.
  TCodeCompItemList dup;
  dup.Add(std::make_unique<TCodeCompItem>("title", "first"));
  dup.Add("zeta");
  dup.Add(std::make_unique<TCodeCompItem>("Title", "second"));
  dup.Add("ALT");
  dup.SortCodeCompItems("TI");
  // Both titles match "TI" and keep the order they were added in; ALT before zeta is the plain
  // sort among the rest.
  EXPECT_EQ(Names(dup), "title,Title,ALT,zeta");
  EXPECT_EQ(dup.Items(0)->GetContent(), "first");
  EXPECT_EQ(dup.Items(1)->GetContent(), "second");

  // Without a prefix only the sort applies; bytes past ASCII sort after letters.
  TCodeCompItemList plain;
  for (const char* name : {"\xC3\xA9t\xC3\xA9", "Zoo", "apple"}) {
    plain.Add(name);
  }
  plain.SortCodeCompItems("");
  // apple sorts before Zoo, so letters compare without case.
  EXPECT_EQ(Names(plain), "apple,Zoo,\xC3\xA9t\xC3\xA9");

  // Obsolete names follow the current ones of their group (prefix matches, then the others).
  TCodeCompItemList aged;
  for (const char* name : {"menuitem", "main", "keygen", "meta", "kbd"}) {
    aged.Add(name)->Obsolete =
        std::string_view(name) == "menuitem" || std::string_view(name) == "keygen";
  }
  aged.SortCodeCompItems("m");
  // With prefix "m" the groups are main, meta, menuitem and then kbd, keygen; in each group the
  // obsolete name moves to the end.
  EXPECT_EQ(Names(aged), "main,meta,menuitem,kbd,keygen");
}

TEST(CodeCompItemList, NonOwningListLeavesItemsAlive) {
  auto item = std::make_unique<TCodeCompItem>("a", "a");
  {
    // A list built with false does not delete what it holds, so item keeps sole ownership of the
    // object handed in.
    TCodeCompItemList view(false);
    view.Add(std::unique_ptr<TCodeCompItem>(item.get()));
  }
  EXPECT_EQ(item->Name, "a");  // ASan would report a double delete here
}

TEST(CodeCompContext, MatchStrValidityAndCopies) {
  TCodeCompContext c;
  c.TargetToken = "d\xC3\xA9j\xC3\xA0";  // déjà: five bytes past ASCII, four characters
  c.TargetStart = 10;
  c.TargetEnd = 13;
  // The match runs from TargetStart up to and including the caret, counted in characters:
  // positions 10 to 11 give the first two characters.
  EXPECT_EQ(c.CalcMatchStr(11), "d\xC3\xA9");
  // A caret before the start gives an empty match; a caret past the end (40) gives the whole
  // token.
  EXPECT_EQ(c.CalcMatchStr(9), "");
  EXPECT_EQ(c.CalcMatchStr(40), c.TargetToken);
  EXPECT_TRUE(c.IsValid());

  c.TargetEnd = 9;
  // An end before the start is invalid, and so is a negative start.
  EXPECT_FALSE(c.IsValid());
  c.TargetEnd = 13;
  c.TargetStart = -1;
  EXPECT_FALSE(c.IsValid());

  TCodeCompContext blank;
  blank.TargetStart = blank.TargetEnd = 4;
  EXPECT_EQ(blank.CalcMatchStr(4), "");
  // An empty token with equal start and end is invalid unless AllowBlankToken is set.
  EXPECT_FALSE(blank.IsValid());
  blank.AllowBlankToken = true;
  EXPECT_TRUE(blank.IsValid());

  c.Parent = std::make_unique<TCodeCompContext>();
  c.Parent->TargetToken = "href";
  c.TerminatingChars = std::string(1, '=');
  TCodeCompContext copy;
  copy.CopyFrom(c);
  EXPECT_EQ(copy.TargetToken, c.TargetToken);
  EXPECT_EQ(copy.TerminatingChars, "=");
  EXPECT_EQ(copy.Parent, nullptr);  // the parent is owned, never copied
  EXPECT_EQ(c.GetParentTokenString(), "href");
  EXPECT_EQ(copy.GetParentTokenString(), "");
}

// Adds its fixed names on every call, reports success only when it has any, and counts the calls.
class TFixedProvider : public ICodeCompItemsProvider {
 public:
  explicit TFixedProvider(std::vector<std::string> aNames) : FNames(std::move(aNames)) {}
  bool QueryCodeCompItems(const TCodeCompContext&, ICodeEditor*,
                          TCodeCompItemList& aItems) override {
    ++Calls;
    for (const auto& name : FNames) {
      aItems.Add(name);
    }
    return !FNames.empty();
  }
  int Calls = 0;

 private:
  std::vector<std::string> FNames;
};

TEST(CodeCompMgr, AsksEachProviderOnceInOrderAndSorts) {
  TCodeCompMgr mgr;
  auto first = std::make_shared<TFixedProvider>(std::vector<std::string>{"width", "color"});
  auto second = std::make_shared<TFixedProvider>(std::vector<std::string>{"cursor"});
  mgr.RegisterCodeCompProvder(first);
  mgr.RegisterCodeCompProvder(second);
  mgr.RegisterCodeCompProvder(first);  // already there
  mgr.RegisterCodeCompProvder(nullptr);
  // Both the duplicate and the null registration are dropped.
  EXPECT_EQ(mgr.ProviderCount(), 2);

  TCodeCompContext context;
  context.MatchStr = "cu";
  TCodeCompItemList unsorted;
  EXPECT_TRUE(mgr.QueryCodeCompItems(context, nullptr, false, unsorted));
  // Unsorted output is in registration order, with each provider's names in its own order.
  EXPECT_EQ(Names(unsorted), "width,color,cursor");
  TCodeCompItemList sorted;
  EXPECT_TRUE(mgr.QueryCodeCompItems(context, nullptr, true, sorted));
  // cursor matches "cu" and leads; color and width follow in name order.
  EXPECT_EQ(Names(sorted), "cursor,color,width");
  // first is asked once per query even though it was registered twice.
  EXPECT_EQ(first->Calls, 2);

  TCodeCompMgr empty;
  TCodeCompItemList none;
  // With no providers nothing answers, so the query reports false.
  EXPECT_FALSE(empty.QueryCodeCompItems(context, nullptr, true, none));
}

}  // namespace
}  // namespace tesselo
