#include "core/css/css_source_json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace tesselo {
namespace {

TEST(CssSourceRulesJson, SelectorsValuesAndImportanceAsWritten) {
  // What a browser would rewrite stays as written: the hex colour, the bare 0, the combinator
  // without spaces, the one-colon pseudo-element; "!important" in any spacing and case is told
  // apart from the value; lines count from 1, also after a multi-byte character.
  const std::string source =
      "/* \xC3\xA9 */ ul>li , p:before {color:#FFF;margin:0 !important}\n"
      "@media print {\n"
      "  a { color: red ! IMPORTANT; width: 1px }\n"
      "}\n"
      ".card { color: blue; &:hover { color: navy!important } }";
  TNuCssRuleList list(true);
  ASSERT_TRUE(list.ParseCSSText(source));
  const nlohmann::json rules = nlohmann::json::parse(CssSourceRulesJson(list, source));
  ASSERT_EQ(rules.size(), 4u);
  EXPECT_EQ(rules[0]["s"], "ul>li , p:before");
  EXPECT_EQ(rules[0]["l"], 1);
  EXPECT_EQ(rules[0]["d"], nlohmann::json::parse(R"([["color","#FFF",0],["margin","0",1]])"));
  EXPECT_EQ(rules[1]["m"], "print");
  EXPECT_EQ(rules[1]["l"], 3);
  EXPECT_EQ(rules[1]["d"], nlohmann::json::parse(R"([["color","red",1],["width","1px",0]])"));
  EXPECT_EQ(rules[2]["s"], ".card");
  EXPECT_EQ(rules[2]["n"], false);
  EXPECT_EQ(rules[3]["s"], "&:hover");
  EXPECT_EQ(rules[3]["n"], true);
  EXPECT_EQ(rules[3]["l"], 5);
  EXPECT_EQ(rules[3]["d"], nlohmann::json::parse(R"([["color","navy",1]])"));
}

TEST(CssSourceRulesJson, TextThatIsNotUtf8StillGivesJson) {
  const std::string source = "p{content:\"\xFF\"}";
  TNuCssRuleList list(true);
  ASSERT_TRUE(list.ParseCSSText(source));
  const nlohmann::json rules = nlohmann::json::parse(CssSourceRulesJson(list, source));
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules[0]["d"][0][0], "content");
}

}  // namespace
}  // namespace tesselo
