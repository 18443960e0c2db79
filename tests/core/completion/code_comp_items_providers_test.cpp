/*
 * Checks the shipped completion data and the HTML and CSS providers built over it. The data tests
 * parse the resources with nlohmann::json and compare them with reference lists under
 * TESSELO_TEST_DATA_DIR. The provider tests query through a context whose Parent holds the tag or
 * property name, and read back the item names. Providers built from given JSON strings let broken
 * data be fed in; default-constructed ones add further data after the built-in lists. The last
 * test registers both providers with the shared manager and queries through it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "core/completion/completion_data.h"
#include "core/completion/css_code_comp_items_provider.h"
#include "core/completion/html_code_comp_items_provider.h"

namespace tesselo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Collects names in list order and also checks that each item's content equals its name, so these
// items insert exactly what they show.
std::vector<std::string> Names(const TCodeCompItemList& aItems) {
  std::vector<std::string> out;
  for (int i = 0; i < aItems.Count(); ++i) {
    out.push_back(aItems.Items(i)->Name);
    EXPECT_EQ(aItems.Items(i)->Name, aItems.Items(i)->GetContent());
  }
  return out;
}

// Splits on commas, trims leading spaces from each part and drops empty parts, so "a, ,b" gives a
// and b.
std::vector<std::string> SplitList(std::string_view aList) {
  std::vector<std::string> out;
  std::istringstream in{std::string(aList)};
  for (std::string part; std::getline(in, part, ',');) {
    part.erase(0, part.find_first_not_of(' '));
    if (!part.empty()) {
      out.push_back(part);
    }
  }
  return out;
}

// "name: a, b" lines of a reference file, comments skipped, in file order.
std::vector<std::pair<std::string, std::vector<std::string>>> ReadReference(const char* aFile) {
  std::ifstream in(std::string(TESSELO_TEST_DATA_DIR) + "/completion/" + aFile);
  EXPECT_TRUE(in) << aFile;
  std::vector<std::pair<std::string, std::vector<std::string>>> out;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    // Each non-comment line must hold ": "; the text before it is the key and the text after it is
    // the comma list.
    const std::size_t colon = line.find(": ");
    out.emplace_back(line.substr(0, colon), SplitList(line.substr(colon + 2)));
  }
  return out;
}

// Context for a request: the type and, one level up, the tag or property name.
std::unique_ptr<TCodeCompContext> Context(TCodeCompTokenType aType, const char* aParent) {
  // Without a parent name the context has no Parent at all, which the HTML provider rejects for
  // attribute requests.
  auto context = std::make_unique<TCodeCompContext>();
  context->TargetTokenType = aType;
  if (aParent != nullptr) {
    context->Parent = std::make_unique<TCodeCompContext>();
    context->Parent->TargetToken = aParent;
  }
  return context;
}

std::vector<std::string> Query(ICodeCompItemsProvider& aProvider, TCodeCompTokenType aType,
                               const char* aParent = nullptr) {
  TCodeCompItemList items;
  // The provider's return value is ignored; only the items it added are compared.
  aProvider.QueryCodeCompItems(*Context(aType, aParent), nullptr, items);
  return Names(items);
}

constexpr auto kTagName = TCodeCompTokenType::cttHtmlStartTagName;
constexpr auto kAttrName = TCodeCompTokenType::cttHtmlTagAttrName;
constexpr auto kPropName = TCodeCompTokenType::cttCssPropName;
constexpr auto kPropValue = TCodeCompTokenType::cttCssPropValue;

TEST(HtmlCompletionData, ElementsAndAttributeEntriesAreAsShipped) {
  const auto elements =
      nlohmann::json::parse(*GetCodeCompleteResource("code_complete_html_elements"));
  std::vector<std::string> tags;
  for (const auto& entry : elements) {
    // at() throws on an entry without "tag", so such an entry fails the test rather than being
    // skipped.
    tags.push_back(entry.at("tag"));
  }
  std::ifstream in(std::string(TESSELO_TEST_DATA_DIR) + "/completion/html_elements.txt");
  std::string comment, list;
  // The reference file's first line is a comment, and its second line holds the whole tag list.
  std::getline(in, comment);
  std::getline(in, list);
  EXPECT_EQ(tags, SplitList(list));
  EXPECT_EQ(tags.size(), 110u);

  const auto attrs =
      nlohmann::json::parse(*GetCodeCompleteResource("code_complete_html_attr_names"));
  std::set<std::string> distinct;
  for (const auto& entry : attrs) {
    distinct.insert(entry.at("attrName").get<std::string>());
  }
  EXPECT_EQ(attrs.size(), 223u);
  // There are 223 entries but only 192 names, because one attribute name can appear in several
  // entries, each with its own "for" list.
  EXPECT_EQ(distinct.size(), 192u);
}

TEST(HtmlCompletionData, EveryElementsAttributesComeInFileOrderWithDuplicates) {
  // For each element (and <globals>), the entries whose "for" list names it, in file order.
  const auto attrs =
      nlohmann::json::parse(*GetCodeCompleteResource("code_complete_html_attr_names"));
  for (const auto& [element, expected] : ReadReference("attributes_by_element.txt")) {
    std::vector<std::string> names;
    for (const auto& entry : attrs) {
      std::vector<std::string> forList;
      std::istringstream in{entry.at("for").get<std::string>()};
      // The "for" field is a ';'-separated list, and leading spaces are dropped from each part
      // before matching.
      for (std::string part; std::getline(in, part, ';');) {
        forList.push_back(part.substr(part.find_first_not_of(' ')));
      }
      // The element must equal a whole part of the list, so "a" does not match "ab".
      if (std::find(forList.begin(), forList.end(), element) != forList.end()) {
        names.push_back(entry.at("attrName"));
      }
    }
    EXPECT_EQ(names, expected) << element;
  }
}

// The providers over the built-in lists alone, without today's data.
THtmlCodeCompItemsProvider BuiltInHtmlProvider() {
  // Passing both resources explicitly gives the built-in lists alone, which later serve as the
  // reference for the leading part of the default provider.
  return THtmlCodeCompItemsProvider(*GetCodeCompleteResource("code_complete_html_elements"),
                                    *GetCodeCompleteResource("code_complete_html_attr_names"));
}

TEST(HtmlCodeCompItemsProvider, AnswersTagAndAttributeRequests) {
  THtmlCodeCompItemsProvider provider = BuiltInHtmlProvider();
  const std::vector<std::string> tags = Query(provider, kTagName);
  ASSERT_EQ(tags.size(), 110u);
  // Index 21 holds menuitem, a place a sorted list would not give it.
  EXPECT_EQ(tags[21], "menuitem");  // file order, not sorted

  // An element no entry names gets the global attributes alone.
  const std::vector<std::string> globals = Query(provider, kAttrName, "span");
  // The first reference entry is <globals>, so span receives exactly the global list, in file
  // order.
  EXPECT_EQ(globals, ReadReference("attributes_by_element.txt").front().second);
  // The tag name is lower-cased before matching; div has no attributes of its own.
  EXPECT_EQ(Query(provider, kAttrName, "DIV"), globals);
  const std::vector<std::string> anchor = Query(provider, kAttrName, "A");
  // a adds six attributes of its own to the globals, and href appears only once among them.
  EXPECT_EQ(anchor.size(), globals.size() + 6);
  EXPECT_EQ(std::count(anchor.begin(), anchor.end(), "href"), 1);

  const std::vector<std::string> link = Query(provider, kAttrName, "link");
  // Two entries that reach link each add title; duplicates are kept, not merged.
  EXPECT_EQ(std::count(link.begin(), link.end(), "title"), 2);

  // This provider answers only tag-name and attribute-name requests; anything else gives no items.
  EXPECT_THAT(Query(provider, TCodeCompTokenType::cttHtmlTagAttrValue, "a"), IsEmpty());
  EXPECT_THAT(Query(provider, kPropName), IsEmpty());
}

TEST(HtmlCodeCompItemsProvider, ReportsDataThatFailedToLoadAndMissingTagNames) {
  struct TCase {
    const char* elements;
    const char* attrs;
    TCodeCompTokenType type;
    const char* parent;
    const char* message;
  };
  // Each case must throw with exactly this message. Attribute data that is not an array, or is cut
  // off, counts as not loaded, and so does empty or cut-off tag data. A missing or blank parent is
  // reported on its own.
  const TCase cases[] = {
      {"[{\"tag\":\"a\"}]", "{\"attrName\":1}", kAttrName, "a",
       "FAttrNamesJson (Code-complete data for html attribute names) is not loaded!"},
      {"[{\"tag\":\"a\"}]", "[{\"attrName\":\"x\",\"for\":\"a\"", kAttrName, "a",
       "FAttrNamesJson (Code-complete data for html attribute names) is not loaded!"},
      {"[]", "[]", kAttrName, nullptr,
       "aToken.Parent (the html tag name in the context) shouldn't be nil or blank!"},
      {"[]", "[]", kAttrName, "  ",
       "aToken.Parent (the html tag name in the context) shouldn't be nil or blank!"},
      {"", "[]", kTagName, nullptr,
       "FTagNamesJson (Code-complete data for html tags) is not loaded!"},
      {"[{\"tag\":", "[]", kTagName, nullptr,
       "FTagNamesJson (Code-complete data for html tags) is not loaded!"},
  };
  for (const TCase& c : cases) {
    THtmlCodeCompItemsProvider provider(c.elements, c.attrs);
    TCodeCompItemList items;
    try {
      provider.QueryCodeCompItems(*Context(c.type, c.parent), nullptr, items);
      // Reaching this point means no exception was thrown, which is itself a failure.
      ADD_FAILURE() << "no error for " << c.elements << " / " << c.attrs;
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
  // Entries of the wrong shape are passed over; the rest still count.
  THtmlCodeCompItemsProvider odd(
      "[{\"tag\":\"p\"}, 7, {\"tag\":null}, {\"desc\":\"x\"}, {\"tag\":\"b\"}]",
      "[{\"attrName\":\"x\",\"for\":\" a;  b\"}, {\"attrName\":\"y\"}, [1], "
      "{\"attrName\":\"z\",\"for\":\"ab;<globals>\"}, {\"attrName\":\"w\",\"for\":\"a \"}]");
  // Only objects whose "tag" is a string become tags: 7, the null tag and the entry without a tag
  // are passed over.
  EXPECT_THAT(Query(odd, kTagName), ElementsAre("p", "b"));
  // For b, x's " a;  b" trims to a and b, and z's <globals> applies to every element; y has no
  // "for", and [1] is not an object.
  EXPECT_THAT(Query(odd, kAttrName, "b"), ElementsAre("x", "z"));
  // For a, w's "a " keeps its trailing space and does not match, and neither does "ab"; z still
  // comes in through <globals>.
  EXPECT_THAT(Query(odd, kAttrName, "a"), ElementsAre("x", "z"));
}

TEST(CssCompletionData, PropertiesAndStoredValuesAreAsShipped) {
  const auto css =
      nlohmann::ordered_json::parse(*GetCodeCompleteResource("code_complete_css_json"));
  const auto& props = css.at("availableCssPropNames");
  const auto reference = ReadReference("css_properties.txt");
  ASSERT_EQ(props.size(), 156u);
  ASSERT_EQ(reference.size(), 156u);
  int i = 0;
  for (const auto& prop : props.items()) {
    EXPECT_EQ(prop.key(), reference[i].first);
    // Each property's stored value list must match as written, before any macro is expanded.
    EXPECT_EQ(prop.value().get<std::vector<std::string>>(), reference[i].second) << prop.key();
    ++i;
  }
  EXPECT_EQ(css.at("macros").size(), 6u);
}

TEST(CssCodeCompItemsProvider, OffersNamesAndExpandedValues) {
  // Built from the shipped JSON alone, without the extra data the default constructor adds.
  TCssCodeCompItemsProvider provider(*GetCodeCompleteResource("code_complete_css_json"));
  const std::vector<std::string> names = Query(provider, kPropName);
  ASSERT_EQ(names.size(), 156u);
  EXPECT_EQ(names.front(), "animation");
  // File order, not sorted.
  const auto sizing = std::find(names.begin(), names.end(), "box-sizing");
  ASSERT_NE(sizing, names.end());
  // box-decoration-break comes right after box-sizing, which shows the file's order rather than an
  // alphabetical one.
  EXPECT_EQ(*(sizing + 1), "box-decoration-break");

  EXPECT_THAT(Query(provider, kPropValue, "color"),
              ElementsAre("rgb($1)", "rgba($1)", "hsl($1)", "hsla($1)", "transparent", "inherit"));
  // The property name is matched without case.
  EXPECT_THAT(Query(provider, kPropValue, "Color"),
              ElementsAre("rgb($1)", "rgba($1)", "hsl($1)", "hsla($1)", "transparent", "inherit"));
  // margin-width is not a macro of the data, so it adds nothing.
  EXPECT_THAT(Query(provider, kPropValue, "margin"), ElementsAre("inherit"));
  const std::vector<std::string> font = Query(provider, kPropValue, "font");
  // Duplicates from expanded value lists are kept: font yields normal four times.
  EXPECT_EQ(std::count(font.begin(), font.end(), "normal"), 4);
  EXPECT_EQ(std::count(font.begin(), font.end(), "monospace"), 1);  // <generic-family>
  const std::vector<std::string> border = Query(provider, kPropValue, "border");
  EXPECT_EQ(border.size(), 10u + 3u + 5u);
  EXPECT_THAT(Query(provider, kPropValue, "no-such-property"), IsEmpty());
  // A known property can still offer no values, as animation does here.
  EXPECT_THAT(Query(provider, kPropValue, "animation"), IsEmpty());
  // Without a parent there is no property to look up, so the result is empty.
  EXPECT_THAT(Query(provider, kPropValue, nullptr), IsEmpty());
  EXPECT_THAT(Query(provider, kTagName), IsEmpty());
}

TEST(CssCodeCompItemsProvider, BrokenDataGivesNoItems) {
  // None of these has an object availableCssPropNames whose values are lists, so value requests
  // give nothing instead of failing.
  const char* const broken[] = {"",
                                "{",
                                "[]",
                                "{\"macros\":{}}",
                                "{\"availableCssPropNames\":[\"color\"]}",
                                "{\"availableCssPropNames\":{\"color\":\"red\"}}"};
  for (const char* data : broken) {
    TCssCodeCompItemsProvider provider(data);
    EXPECT_THAT(Query(provider, kPropValue, "color"), IsEmpty()) << data;
  }
  TCssCodeCompItemsProvider noProps("{\"macros\":{}}");
  // With no properties, name requests are empty too.
  EXPECT_THAT(Query(noProps, kPropName), IsEmpty());

  // Macros may nest; one that refers back to itself is expanded once instead of forever.
  TCssCodeCompItemsProvider nested(
      "{\"macros\":{\"a\":[\"x\",\"<b>\"],\"b\":[\"y\",\"<a>\",\"<b>\",7],\"c\":\"z\"},"
      "\"availableCssPropNames\":{\"p\":[\"<a>\",\"<>\",\"<c>\",\"<missing>\",\"<a\",null,\"q\"]}"
      "}");
  // "<a>" expands to x and then <b>, which gives y; inside it, <a> and <b> are already being
  // expanded and are skipped, and 7 is not a string. "<>" and "<a" are not macro references, so
  // they stay as text. "<c>" names a macro that is not a list and "<missing>" names none, so both
  // vanish, as does null, while q stays.
  EXPECT_THAT(Query(nested, kPropValue, "p"), ElementsAre("x", "y", "<>", "<a", "q"));
}

// Today's data comes after the built-in lists, which stay as they are, with descriptions; what
// today's data calls obsolete (or no longer knows) is marked.
TEST(CodeCompProviders, TodaysDataFollowsTheBuiltInLists) {
  // Returns the first item with that name, or null when there is none.
  const auto find = [](const TCodeCompItemList& aItems, std::string_view aName) {
    for (int i = 0; i < aItems.Count(); ++i) {
      if (aItems.Items(i)->Name == aName) {
        return aItems.Items(i);
      }
    }
    return static_cast<TCodeCompItem*>(nullptr);
  };
  const auto query = [](ICodeCompItemsProvider& aProvider, TCodeCompTokenType aType,
                        const char* aParent, TCodeCompItemList& aItems) {
    aProvider.QueryCodeCompItems(*Context(aType, aParent), nullptr, aItems);
  };
  // Default construction loads the built-in lists plus today's data; builtIn holds the lists alone
  // for comparison.
  THtmlCodeCompItemsProvider html;
  THtmlCodeCompItemsProvider builtIn = BuiltInHtmlProvider();
  const std::vector<std::string> builtInTags = Query(builtIn, kTagName);
  TCodeCompItemList tags;
  query(html, kTagName, nullptr, tags);
  ASSERT_GT(tags.Count(), 110);
  // The leading entries must be the built-in tags, untouched and in their order.
  for (std::size_t i = 0; i < builtInTags.size(); ++i) {
    EXPECT_EQ(tags.Items(static_cast<int>(i))->Name, builtInTags[i]);
  }
  for (const char* name : {"template", "picture", "slot", "search"}) {
    ASSERT_TRUE(find(tags, name)) << name;
    EXPECT_FALSE(find(tags, name)->Obsolete) << name;
  }
  // Tags that today's data calls obsolete keep their place but carry the flag.
  EXPECT_TRUE(find(tags, "keygen")->Obsolete);
  EXPECT_TRUE(find(tags, "menuitem")->Obsolete);
  EXPECT_FALSE(find(tags, "div")->Obsolete);
  EXPECT_FALSE(find(tags, "div")->Description.empty());

  TCodeCompItemList img;
  query(html, kAttrName, "img", img);
  // The img list starts with the built-in attributes, and today's ones follow them.
  EXPECT_EQ(img.Items(0)->Name, Query(builtIn, kAttrName, "img").front());
  for (const char* name : {"loading", "srcset", "decoding", "popover"}) {
    EXPECT_TRUE(find(img, name)) << name;
  }
  EXPECT_FALSE(find(img, "alt")->Description.empty());
  TCodeCompItemList button;
  query(html, kAttrName, "button", button);
  EXPECT_TRUE(find(button, "popovertarget"));

  TCssCodeCompItemsProvider css;
  TCodeCompItemList props;
  query(css, kPropName, nullptr, props);
  EXPECT_EQ(props.Items(0)->Name, "animation");
  for (const char* name : {"gap", "aspect-ratio", "container-type", "inset", "object-fit",
                           "flex-direction", "justify-content", "grid-template-columns"}) {
    EXPECT_TRUE(find(props, name)) << name;
  }
  // -webkit-box-flex is not offered at all, while box-flex stays in the list with the obsolete
  // mark.
  EXPECT_FALSE(find(props, "-webkit-box-flex"));
  EXPECT_TRUE(find(props, "box-flex")->Obsolete);
  EXPECT_FALSE(find(props, "box-sizing")->Obsolete);
  const std::vector<std::string> display = Query(css, kPropValue, "display");
  EXPECT_NE(std::find(display.begin(), display.end(), "flex"), display.end());
  EXPECT_NE(std::find(display.begin(), display.end(), "grid"), display.end());
  const std::vector<std::string> color = Query(css, kPropValue, "color");
  // Only the first six are compared, because today's values come after the built-in ones.
  EXPECT_THAT(std::vector<std::string>(color.begin(), color.begin() + 6),
              ElementsAre("rgb($1)", "rgba($1)", "hsl($1)", "hsla($1)", "transparent", "inherit"));
}

TEST(CodeCompProviders, RegisterOnceWithTheManager) {
  // Registering a second time must leave the provider count unchanged.
  TCssCodeCompItemsProvider::RegisterCssCodeCompProvderSingleInstance();
  THtmlCodeCompItemsProvider::RegisterHtmlCodeCompProvderSingleInstance();
  const int registered = TCodeCompMgr::Inst().ProviderCount();
  TCssCodeCompItemsProvider::RegisterCssCodeCompProvderSingleInstance();
  THtmlCodeCompItemsProvider::RegisterHtmlCodeCompProvderSingleInstance();
  EXPECT_EQ(TCodeCompMgr::Inst().ProviderCount(), registered);

  auto context = Context(kPropValue, "color");
  // The match "t" makes transparent lead, and the other values follow in name order.
  context->MatchStr = "t";
  TCodeCompItemList items;
  ASSERT_TRUE(TCodeCompMgr::Inst().QueryCodeCompItems(*context, nullptr, true, items));
  EXPECT_THAT(Names(items),
              ElementsAre("transparent", "hsl($1)", "hsla($1)", "inherit", "rgb($1)", "rgba($1)"));
}

}  // namespace
}  // namespace tesselo
