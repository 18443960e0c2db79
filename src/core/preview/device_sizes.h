#pragma once

// The viewports the preview can give a page besides its own size: devices' CSS sizes and pixel
// ratios, a custom size, either rotated (portrait and landscape); how a choice is kept in the
// settings, and the scale at which a viewport larger than the pane is shown.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tesselo {

struct TDevicePreset {
  std::string_view Key;      // as kept in the settings
  std::string_view Caption;  // as the menu shows it
  int Width;                 // CSS pixels, as the device stands on its own
  int Height;
  double PixelRatio;
};

inline constexpr std::array<TDevicePreset, 5> kDevicePresets{{
    {"phone", "Phone", 375, 667, 2.0},
    {"large-phone", "Large phone", 430, 932, 3.0},
    {"tablet", "Tablet", 768, 1024, 2.0},
    {"laptop", "Laptop", 1366, 768, 1.0},
    {"desktop", "Desktop", 1920, 1080, 1.0},
}};

// Custom sizes stay within what a browser lays out sensibly.
inline constexpr int kMinViewportSide = 50;
inline constexpr int kMaxViewportSide = 10000;

struct TViewportChoice {
  // A preset's key, "custom", or empty for "fit": the pane's own size.
  std::string Preset;
  int Width = 0;  // as the preset or the user gave it
  int Height = 0;
  double PixelRatio = 1.0;
  bool Rotated = false;  // width and height swapped: a phone turned to landscape

  bool IsFit() const { return Preset.empty(); }
  // The CSS size the page gets.
  int ViewportWidth() const;
  int ViewportHeight() const;
};

std::optional<TViewportChoice> PresetChoice(std::string_view aKey);
std::optional<TViewportChoice> CustomChoice(int aWidth, int aHeight);

// The choice as kept in the settings ("phone", "tablet rotated", "custom 800 600"), and back;
// text that names no choice is none.
std::string ViewportChoiceText(const TViewportChoice& aChoice);
std::optional<TViewportChoice> ParseViewportChoice(std::string_view aText);

// A custom size as the user types it ("800 x 600", "800×600", "800, 600"); on failure none, with
// aError saying why in plain words.
std::optional<TViewportChoice> ParseCustomSize(std::string_view aText, std::string& aError);

// The scale at which an aWidth × aHeight viewport fits an aPaneWidth × aPaneHeight pane: 1 when it
// fits, less when it is larger, never below kMinFitScale.
inline constexpr double kMinFitScale = 0.25;
double FitScale(int aWidth, int aHeight, int aPaneWidth, int aPaneHeight);

}  // namespace tesselo
