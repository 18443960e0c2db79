/*
 * GotoLineTarget turns a typed answer into a zero-based line of a ten-line document, flags numbers
 * past the end, and gives no target for text that is not a plain whole number.
 */
#include "core/editing/goto_line.h"

#include <gtest/gtest.h>

namespace tesselo {
namespace {

TEST(GotoLineTarget, AnswersAgainstATenLineDocument) {
  using T = TGotoLineTarget;
  const std::pair<const char*, std::optional<T>> cases[] = {
      {"0", T{0, false}},   {"1", T{0, false}},
      {"2", T{1, false}},   {" 10 ", T{9, false}},
      {"+3", T{2, false}},  {"11", T{0, true}},
      {"999", T{0, true}},  {"99999999999999999999999", T{0, true}},
      {"", std::nullopt},   {"  ", std::nullopt},
      {"-1", std::nullopt}, {"abc", std::nullopt},
      {"3x", std::nullopt}, {"1.5", std::nullopt},
  };
  for (const auto& [answer, expected] : cases) {
    EXPECT_EQ(GotoLineTarget(answer, 10), expected) << '"' << answer << '"';
  }
}

}  // namespace
}  // namespace tesselo
