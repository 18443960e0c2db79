/*
 * Checks TConsoleLog, a row store with a size bound, together with the free functions that filter
 * rows by a level bit mask and a search text. Row builds a TConsoleRow with an optional location.
 * Add returns how many rows it dropped to stay within the bound, and Dropped adds these up until
 * Clear empties both rows and count.
 */
#include "core/preview/console_log.h"

#include <gtest/gtest.h>

#include <string>

namespace tesselo {
namespace {

TConsoleRow Row(TConsoleLevel aLevel, std::string aText, std::string aWhere = {}) {
  TConsoleRow row;
  row.Level = aLevel;
  row.Text = std::move(aText);
  row.Where = std::move(aWhere);
  return row;
}

TEST(ConsoleLog, KeepsTheNewestRowsAndCountsTheDropped) {
  TConsoleLog log(3);
  for (int i = 0; i < 3; ++i) {
    // Up to the bound, each Add drops nothing and returns 0.
    EXPECT_EQ(log.Add(Row(TConsoleLevel::Log, std::to_string(i))), 0U);
  }
  // The fourth row pushes out the oldest, "0", so Add returns 1.
  EXPECT_EQ(log.Add(Row(TConsoleLevel::Log, "3")), 1U);
  log.Add(Row(TConsoleLevel::Log, "4"));
  ASSERT_EQ(log.Rows().size(), 3U);
  EXPECT_EQ(log.Rows().front().Text, "2");
  EXPECT_EQ(log.Rows().back().Text, "4");
  // Rows "0" and "1" were dropped, leaving "2", "3" and "4", oldest first.
  EXPECT_EQ(log.Dropped(), 2U);
  log.Clear();
  EXPECT_TRUE(log.Rows().empty());
  EXPECT_EQ(log.Dropped(), 0U);
  // A bound of nothing still keeps the last row.
  TConsoleLog tiny(0);
  tiny.Add(Row(TConsoleLevel::Log, "a"));
  tiny.Add(Row(TConsoleLevel::Log, "b"));
  EXPECT_EQ(tiny.Rows().size(), 1U);
}

TEST(ConsoleLog, FilterByLevelAndText) {
  // OR-ing ConsoleLevelBit values builds the mask that ConsoleRowPasses checks each row's level
  // against.
  const unsigned errorsAndWarnings =
      ConsoleLevelBit(TConsoleLevel::Error) | ConsoleLevelBit(TConsoleLevel::Warn);
  struct TCase {
    TConsoleRow Row;
    unsigned Levels;
    std::string Text;
    bool Passes;
  };
  // The text match ignores case ("IMAGE" finds "image") and also searches Where; a Marker row
  // passes even with an empty mask and a text it lacks.
  const TCase cases[] = {
      {Row(TConsoleLevel::Error, "Boom"), errorsAndWarnings, "", true},
      {Row(TConsoleLevel::Log, "Boom"), errorsAndWarnings, "", false},
      {Row(TConsoleLevel::Warn, "Slow image"), errorsAndWarnings, "IMAGE", true},
      {Row(TConsoleLevel::Warn, "Slow image"), errorsAndWarnings, "font", false},
      {Row(TConsoleLevel::Error, "x", "app.js:12"), kAllConsoleLevels, "app.js", true},
      {Row(TConsoleLevel::Marker, "Page reloaded"), 0, "nothing like it", true},
      {Row(TConsoleLevel::Debug, "d"), kAllConsoleLevels, "", true},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(ConsoleRowPasses(c.Row, c.Levels, c.Text), c.Passes) << c.Row.Text << " / " << c.Text;
  }
}

TEST(ConsoleLog, LevelNames) {
  EXPECT_EQ(ConsoleLevelOfName("warn"), TConsoleLevel::Warn);
  EXPECT_EQ(ConsoleLevelOfName("debug"), TConsoleLevel::Debug);
  EXPECT_EQ(ConsoleLevelOfName("table"), TConsoleLevel::Log);
}

}  // namespace
}  // namespace tesselo
