/*
 * Reads two size limits from the settings' top section and falls back to the built-in defaults
 * when a stored value is not a positive whole number.
 */
#include "core/settings/parse_limit.h"

#include <charconv>
#include <string>
#include <variant>

namespace tesselo {

namespace {

std::int64_t PositiveSetting(TMyAppSettings& aSettings, std::string_view aKey,
                             std::int64_t aDefault) {
  const TDbValue value = aSettings.ReadValue(aKey);
  std::int64_t bytes = 0;
  if (const auto* number = std::get_if<std::int64_t>(&value)) {
    bytes = *number;
  } else if (const auto* small = std::get_if<std::int32_t>(&value)) {
    bytes = *small;
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    const char* end = text->data() + text->size();
    // Text must be digits in full. "2048" gives 2048, while "2k" resets to 0, as does a number too
    // large for 64 bits, which leaves bytes unchanged. A negative or zero result then takes the
    // default below.
    if (std::from_chars(text->data(), end, bytes).ptr != end) {
      bytes = 0;
    }
  }
  return bytes > 0 ? bytes : aDefault;
}

}  // namespace

std::int64_t MaxBackgroundParseBytes(TMyAppSettings& aSettings) {
  return PositiveSetting(aSettings, kKeyMaxBackgroundParseBytes, kDefaultMaxBackgroundParseBytes);
}

std::int64_t LightModeFileBytes(TMyAppSettings& aSettings) {
  return PositiveSetting(aSettings, kKeyLightModeFileBytes, kDefaultLightModeFileBytes);
}

}  // namespace tesselo
