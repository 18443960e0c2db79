#pragma once

#include <QString>

// The message names the page scripts send.
namespace PageMsgs {
inline constexpr QLatin1StringView kSendStrValueFromJsToHost{"cCefSendStrValueFromJsToHost"};
}

// Window messages of the page scripts, kept under their historic numbers.
inline constexpr int kWmUser = 1024;
inline constexpr int kWmInjectPageScripts = kWmUser + 1;
inline constexpr int kWmPageScrolled = kWmUser + 2002;
inline constexpr int kWmCssPropClicked = kWmUser + 2003;
