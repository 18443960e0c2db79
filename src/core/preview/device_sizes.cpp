/*
 * Builds viewport choices from the preset table or from a custom size checked against the side
 * range, writes a choice as settings text and reads it back, parses sizes as the user types them,
 * and works out the scale for a pane. ReadNumbers serves both the settings parser and the
 * typed-size parser, and CustomChoice holds the range check for each. Rotated only swaps the sides
 * the page gets; Width and Height stay as given.
 */
#include "core/preview/device_sizes.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace tesselo {

// A rotated phone preset (375 × 667) gives the page 667 CSS pixels of width and 375 of height.
int TViewportChoice::ViewportWidth() const {
  return Rotated ? Height : Width;
}

int TViewportChoice::ViewportHeight() const {
  return Rotated ? Width : Height;
}

// "custom" and "fit" are not preset keys, so they give none here.
std::optional<TViewportChoice> PresetChoice(std::string_view aKey) {
  for (const TDevicePreset& preset : kDevicePresets) {
    if (preset.Key == aKey) {
      TViewportChoice choice;
      choice.Preset = std::string(preset.Key);
      choice.Width = preset.Width;
      choice.Height = preset.Height;
      choice.PixelRatio = preset.PixelRatio;
      return choice;
    }
  }
  return std::nullopt;
}

// A custom choice keeps PixelRatio at its default of 1.0.
std::optional<TViewportChoice> CustomChoice(int aWidth, int aHeight) {
  const auto inRange = [](int aSide) {
    return aSide >= kMinViewportSide && aSide <= kMaxViewportSide;
  };
  if (!inRange(aWidth) || !inRange(aHeight)) {
    return std::nullopt;
  }
  TViewportChoice choice;
  choice.Preset = "custom";
  choice.Width = aWidth;
  choice.Height = aHeight;
  return choice;
}

namespace {

// The whole numbers in aText, in order; false when something else than numbers and separators
// (white space, "x", "×", ",") is there.
bool ReadNumbers(std::string_view aText, std::vector<long long>& aNumbers) {
  std::size_t at = 0;
  while (at < aText.size()) {
    const char c = aText[at];
    if (c >= '0' && c <= '9') {
      long long value = 0;
      // The text at this point starts with a digit, so the only possible error is a value too
      // large for long long.
      const auto [end, error] =
          std::from_chars(aText.data() + at, aText.data() + aText.size(), value);
      if (error != std::errc()) {
        return false;
      }
      aNumbers.push_back(value);
      at = static_cast<std::size_t>(end - aText.data());
    } else if (c == ' ' || c == '\t' || c == 'x' || c == 'X' || c == ',') {
      ++at;
    } else if (aText.substr(at, 2) == "\xC3\x97") {  // ×
      at += 2;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string ViewportChoiceText(const TViewportChoice& aChoice) {
  if (aChoice.IsFit()) {
    return "fit";
  }
  std::string text = aChoice.Preset;
  // Only a custom choice writes its size; a preset's size is taken from the table again when the
  // text is parsed.
  if (aChoice.Preset == "custom") {
    text += ' ';
    text += std::to_string(aChoice.Width);
    text += ' ';
    text += std::to_string(aChoice.Height);
  }
  if (aChoice.Rotated) {
    text += " rotated";
  }
  return text;
}

std::optional<TViewportChoice> ParseViewportChoice(std::string_view aText) {
  if (aText == "fit") {
    return TViewportChoice{};
  }
  bool rotated = false;
  constexpr std::string_view kRotated = " rotated";
  // The size test keeps " rotated" on its own from becoming an empty name, which would otherwise
  // read as a preset lookup of "".
  if (aText.size() > kRotated.size() && aText.substr(aText.size() - kRotated.size()) == kRotated) {
    rotated = true;
    aText.remove_suffix(kRotated.size());
  }
  std::optional<TViewportChoice> choice;
  constexpr std::string_view kCustom = "custom ";
  // "custom" with no trailing space falls through to PresetChoice and gives none.
  if (aText.substr(0, kCustom.size()) == kCustom) {
    std::vector<long long> numbers;
    if (ReadNumbers(aText.substr(kCustom.size()), numbers) && numbers.size() == 2 &&
        numbers[0] <= kMaxViewportSide && numbers[1] <= kMaxViewportSide) {
      choice = CustomChoice(static_cast<int>(numbers[0]), static_cast<int>(numbers[1]));
    }
  } else {
    choice = PresetChoice(aText);
  }
  if (choice) {
    choice->Rotated = rotated;
  }
  return choice;
}

std::optional<TViewportChoice> ParseCustomSize(std::string_view aText, std::string& aError) {
  std::vector<long long> numbers;
  if (!ReadNumbers(aText, numbers) || numbers.size() != 2) {
    aError = "Give the width and the height as two whole numbers, such as 800 x 600.";
    return std::nullopt;
  }
  const auto inRange = [](long long aSide) {
    return aSide >= kMinViewportSide && aSide <= kMaxViewportSide;
  };
  if (!inRange(numbers[0]) || !inRange(numbers[1])) {
    aError = "The width and the height must each be from " + std::to_string(kMinViewportSide) +
             " to " + std::to_string(kMaxViewportSide) + " pixels.";
    return std::nullopt;
  }
  return CustomChoice(static_cast<int>(numbers[0]), static_cast<int>(numbers[1]));
}

double FitScale(int aWidth, int aHeight, int aPaneWidth, int aPaneHeight) {
  if (aWidth <= 0 || aHeight <= 0) {
    return 1.0;
  }
  // A 1920 × 1080 viewport in a 960 × 800 pane gives min(1, 0.5, 0.74) = 0.5; a negative pane side
  // counts as 0, giving 0, which is raised to kMinFitScale.
  const double scale = std::min({1.0, static_cast<double>(std::max(0, aPaneWidth)) / aWidth,
                                 static_cast<double>(std::max(0, aPaneHeight)) / aHeight});
  return std::max(kMinFitScale, scale);
}

}  // namespace tesselo
