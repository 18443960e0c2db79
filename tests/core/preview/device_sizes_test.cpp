/*
 * Checks viewport choices: preset and custom sizes, their round trip through settings text, sizes
 * typed by the user, and the scale that fits a viewport into a pane. ParseViewportChoice and
 * ViewportChoiceText must invert each other for every valid text, and ParseViewportChoice returns
 * an empty optional for anything else. Rotated swaps the reported width and height, and FitScale
 * returns 1 when the viewport already fits.
 */
#include "core/preview/device_sizes.h"

#include <gtest/gtest.h>

namespace tesselo {
namespace {

TEST(DeviceSizes, ChoicesSurviveTheSettings) {
  for (const std::string text :
       {"fit", "phone", "tablet rotated", "custom 800 600", "custom 800 600 rotated"}) {
    const auto choice = ParseViewportChoice(text);
    ASSERT_TRUE(choice) << text;
    // Writing the parsed choice back must give the same text, so saved text reads back unchanged.
    EXPECT_EQ(ViewportChoiceText(*choice), text);
  }
  // Text of another version, or tampered with, is no choice.
  for (const std::string text : {"", "watch", "custom 800", "custom 20 600", "custom 800 x",
                                 "phone sideways", "custom 99999999999999999999 5"}) {
    // Refused here: a missing number, a side as small as 20, a non-number, an unknown preset or
    // word, and a width past int range.
    EXPECT_FALSE(ParseViewportChoice(text)) << text;
  }
}

TEST(DeviceSizes, RotatedSwapsTheSides) {
  auto phone = *PresetChoice("phone");
  EXPECT_EQ(phone.ViewportWidth(), 375);
  EXPECT_EQ(phone.ViewportHeight(), 667);
  EXPECT_EQ(phone.PixelRatio, 2.0);
  phone.Rotated = true;
  EXPECT_EQ(phone.ViewportWidth(), 667);
  EXPECT_EQ(phone.ViewportHeight(), 375);
  // A laptop stands wider than tall; rotated it is a tall screen.
  auto laptop = *PresetChoice("laptop");
  EXPECT_EQ(laptop.ViewportWidth(), 1366);
  laptop.Rotated = true;
  EXPECT_EQ(laptop.ViewportWidth(), 768);
}

TEST(DeviceSizes, CustomSizeAsTyped) {
  struct TCase {
    const char* Text;
    int Width;  // 0: refused
    int Height;
  };
  // Sides may be split by a spaced or bare x, a UTF-8 multiplication sign or a comma; one number,
  // three numbers, a negative, 10 or a word are refused.
  for (const TCase& c : {TCase{"800 x 600", 800, 600}, TCase{"800x600", 800, 600},
                         TCase{"1024 \xC3\x97 768", 1024, 768}, TCase{"320, 480", 320, 480},
                         TCase{"800", 0, 0}, TCase{"800 x 600 x 2", 0, 0}, TCase{"-5 x 600", 0, 0},
                         TCase{"10 x 600", 0, 0}, TCase{"wide", 0, 0}, TCase{"", 0, 0}}) {
    std::string error;
    const auto choice = ParseCustomSize(c.Text, error);
    if (c.Width == 0) {
      EXPECT_FALSE(choice) << c.Text;
      // Every refusal also fills error with a message.
      EXPECT_FALSE(error.empty()) << c.Text;
    } else {
      ASSERT_TRUE(choice) << c.Text << ": " << error;
      EXPECT_EQ(choice->Width, c.Width);
      EXPECT_EQ(choice->Height, c.Height);
    }
  }
}

TEST(DeviceSizes, ScaledDownOnlyWhenLargerThanThePane) {
  EXPECT_DOUBLE_EQ(FitScale(375, 667, 900, 700), 1.0);
  // A pane half as wide gives 960/1920 = 0.5; the next line halves through the height, 540/1080.
  EXPECT_DOUBLE_EQ(FitScale(1920, 1080, 960, 1080), 0.5);
  EXPECT_DOUBLE_EQ(FitScale(1920, 1080, 1920, 540), 0.5);
  // 10/1920 is far below kMinFitScale, so the scale is raised to that floor.
  EXPECT_DOUBLE_EQ(FitScale(1920, 1080, 10, 10), kMinFitScale);
  // A zero-sized viewport yields 1.
  EXPECT_DOUBLE_EQ(FitScale(0, 0, 10, 10), 1.0);
}

}  // namespace
}  // namespace tesselo
