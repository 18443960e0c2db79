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

// Files of at least this many bytes open in light mode: plain text without colouring, wrapping,
// background parse or preview until the user asks for it, read on a worker thread with the
// progress shown. What costs on such files is the editing component measuring very long lines
// and the browser taking in a page of that size, not the reading.
inline constexpr std::string_view kKeyLightModeFileBytes = "LightModeFileBytes";
inline constexpr std::int64_t kDefaultLightModeFileBytes = std::int64_t{10} << 20;

// The setting when it holds a whole number above zero (written as a number or as text), else the
// default.
std::int64_t MaxBackgroundParseBytes(TMyAppSettings& aSettings);
std::int64_t LightModeFileBytes(TMyAppSettings& aSettings);

}  // namespace tesselo
