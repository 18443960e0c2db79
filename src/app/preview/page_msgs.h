#pragma once

#include <QString>

// The message names the page scripts send. The preview relays the three after the first to the
// program as TMsgHub signals.
namespace PageMsgs {
inline constexpr QLatin1StringView kSendStrValueFromJsToHost{"cCefSendStrValueFromJsToHost"};
inline constexpr QLatin1StringView kInspectHtmlNode{"WebPreview_InspectHtmlNode"};
inline constexpr QLatin1StringView kLocateHtmlSourceCode{"WebPreview_LocateHtmlSourceCode"};
inline constexpr QLatin1StringView kUserClickedLink{"WebPreview_UserClickedLink"};
inline constexpr QLatin1StringView kConsoleRows{"WebPreview_ConsoleRows"};
}  // namespace PageMsgs

// Window messages of the page scripts, kept under their historic numbers.
inline constexpr int kWmUser = 1024;
inline constexpr int kWmInjectPageScripts = kWmUser + 1;
inline constexpr int kWmPageScrolled = kWmUser + 2002;
inline constexpr int kWmCssPropClicked = kWmUser + 2003;
