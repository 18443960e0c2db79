#pragma once

#include <cstdint>
#include <string_view>

#include "core/settings/app_settings.h"

namespace tesselo {

// Documents longer than this (in bytes of the editor's UTF-8 text) are not parsed in the
// background. The parsers read a typical 16 MiB page in a fraction of a second, so pages up to
// that size reach the preview; the key below in the settings' top section changes it.
inline constexpr std::string_view kKeyMaxBackgroundParseBytes = "MaxBackgroundParseBytes";
inline constexpr std::int64_t kDefaultMaxBackgroundParseBytes = std::int64_t{16} << 20;

// The setting when it holds a whole number above zero (written as a number or as text), else the
// default.
std::int64_t MaxBackgroundParseBytes(TMyAppSettings& aSettings);

}  // namespace tesselo
