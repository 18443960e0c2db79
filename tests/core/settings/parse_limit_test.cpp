/*
 * Checks the two size limits read from settings. Each comes from its own key and accepts an
 * integer of either width or a string of digits. It falls back to 16 MiB or 10 MiB when the value
 * is missing, not a whole number, zero or negative.
 */
#include "core/settings/parse_limit.h"

#include <gtest/gtest.h>

#include "settings_test_support.h"

namespace tesselo {
namespace {

TEST(ParseLimit, TheSettingWhenItIsAPositiveNumberElseSixteenMiB) {
  testing::TempFolder dir;
  TMyAppSettings settings(dir.File("GlobalSettings.sqlite3"));
  EXPECT_EQ(MaxBackgroundParseBytes(settings), 16 * 1024 * 1024);
  struct TCase {
    TDbValue stored;
    std::int64_t limit;
  };
  // 16 << 20 is 16 MiB. "12x" shows that text with trailing characters is rejected whole rather
  // than read as 12.
  const TCase cases[] = {
      {std::int64_t{1} << 25, std::int64_t{1} << 25},
      {std::int32_t{4096}, 4096},
      {std::string("1048576"), 1048576},
      {std::string("lots"), 16 << 20},
      {std::string("12x"), 16 << 20},
      {std::int64_t{0}, 16 << 20},
      {std::int32_t{-5}, 16 << 20},
  };
  for (const TCase& c : cases) {
    settings.ForceValue(kKeyMaxBackgroundParseBytes, c.stored);
    // index() tells which alternative of the variant failed.
    EXPECT_EQ(MaxBackgroundParseBytes(settings), c.limit) << c.stored.index();
  }
}

TEST(ParseLimit, LightModeLimitIsItsOwnSettingWithTenMiBByDefault) {
  testing::TempFolder dir;
  TMyAppSettings settings(dir.File("GlobalSettings.sqlite3"));
  EXPECT_EQ(LightModeFileBytes(settings), 10 * 1024 * 1024);
  // Setting the other key first shows that the two limits do not share a value.
  settings.ForceValue(kKeyMaxBackgroundParseBytes, std::int64_t{4096});
  settings.ForceValue(kKeyLightModeFileBytes, std::string("2097152"));
  EXPECT_EQ(LightModeFileBytes(settings), 2 * 1024 * 1024);
  EXPECT_EQ(MaxBackgroundParseBytes(settings), 4096);
  settings.ForceValue(kKeyLightModeFileBytes, std::int32_t{-1});
  EXPECT_EQ(LightModeFileBytes(settings), 10 * 1024 * 1024);
}

}  // namespace
}  // namespace tesselo
