#pragma once

#include <QLatin1StringView>

// The program's own URL scheme, through which the preview loads pages from the editors.
inline constexpr QLatin1StringView kAppUrlScheme{"tesselo"};

// Registers the scheme with the browser engine. Must run before the application object exists.
void RegisterAppUrlScheme();
