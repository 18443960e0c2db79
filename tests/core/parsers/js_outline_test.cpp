#include "core/parsers/js_outline.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace tesselo {
namespace {

std::string ReadFixture(const std::string& aName) {
  std::ifstream in(std::string(TESSELO_TEST_DATA_DIR) + "/parsers/js/" + aName, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The fixture is the outline of outline.js: positions in the JSON are 0-based offsets into it.
TEST(JsOutline, TurnsTheOutlineIntoSortedDeclarationsWithChildrenInMemberOrder) {
  const std::string script = ReadFixture("outline.js");
  TNuJsTokenList list(true);
  ASSERT_TRUE(BuildJsOutline(ReadFixture("outline.json"), list));

  // "version" is not an object; "Zed" was first in the JSON but the top level is sorted.
  ASSERT_EQ(list.Count(), 2);
  const TNuJsToken* app = list.JsItems(0);
  const TNuJsToken* zed = list.JsItems(1);
  EXPECT_EQ(app->GetDisplayName(), "app{}");
  EXPECT_EQ(zed->GetDisplayName(), "Zed()");
  // 1-based positions: the name starts at PosStart; DefEndPos - 1 is the 0-based end of the body.
  EXPECT_EQ(script.substr(static_cast<std::size_t>(app->PosStart - 1), 3), "app");
  EXPECT_EQ(app->PosEnd, app->PosStart + 3);
  EXPECT_EQ(script.substr(static_cast<std::size_t>(zed->DefEndPos - 5), 4), "a; }");

  // Own "_ts_" members and plain values are no children; the rest keep their member order.
  ASSERT_TRUE(app->HasChildren());
  ASSERT_EQ(app->Children->Count(), 2);
  const auto* init = static_cast<const TNuJsToken*>(app->Children->Items(0));
  EXPECT_EQ(init->GetDisplayName(), "init()");
  EXPECT_EQ(app->Children->Items(1)->GetDisplayName(), "cfg{}");
  EXPECT_FALSE(zed->HasChildren());

  // The innermost declaration around a position inside init's body is init itself.
  const auto inInit = static_cast<std::int32_t>(script.find("return 1") + 1);
  EXPECT_EQ(list.FindJsObjFuncDeclByPos(inInit), init);
  EXPECT_EQ(list.FindJsObjFuncDeclByPos(static_cast<std::int32_t>(script.find("Zed(a)") + 1)), zed);
}

TEST(JsOutline, Utf16PositionsBecomeCodePoints) {
  // "é" is one unit in both counts; the emoji is two UTF-16 units but one code point.
  const std::string source = "var s = '\xC3\xA9\xF0\x9F\x98\x80';\nfunction f() {}";
  // As the script environment counts: "function" starts at UTF-16 offset 15, the text ends at 30.
  TNuJsTokenList list(true);
  ASSERT_TRUE(BuildJsOutline(
      R"({"f": {"_ts_type": "func", "_ts_startPos": 15, "_ts_endPos": 30, "_ts_defEndPos": 27}})",
      list, source));
  ASSERT_EQ(list.Count(), 1);
  // 14 code points come before "function" (1-based: 15); the text holds 29.
  EXPECT_EQ(list.Items(0)->PosStart, 15);
  EXPECT_EQ(list.Items(0)->PosEnd, 30);
  // Without the source the numbers are taken as they come.
  ASSERT_TRUE(BuildJsOutline(R"({"f": {"_ts_startPos": 15}})", list));
  EXPECT_EQ(list.Items(0)->PosStart, 16);
}

TEST(JsOutline, TextThatIsNoOutlineObjectFailsAndLeavesTheListEmpty) {
  for (const char* json : {"", "{\"a\": {\"_ts_startPos\": 1", "[1, 2]", "\"text\""}) {
    TNuJsTokenList list(true);
    list.Add(std::make_unique<TNuJsToken>());
    EXPECT_FALSE(BuildJsOutline(json, list)) << json;
    EXPECT_EQ(list.Count(), 0) << json;
  }
  TNuJsTokenList list(true);
  EXPECT_TRUE(BuildJsOutline("{\"f\": {\"_ts_type\": \"func\", \"_ts_startPos\": \"x\"}}", list));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items(0)->PosStart, -1);  // a range that is not a number is left unknown
}

}  // namespace
}  // namespace tesselo
