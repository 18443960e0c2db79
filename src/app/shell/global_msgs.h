#pragma once

#include <QLatin1StringView>

// The names of the program-wide broadcasts. Each one's payload and receivers are documented where
// it is sent; the names are compared exactly.
namespace GlobalMsgs {

// Sent by the main window.
inline constexpr QLatin1StringView CodeEditor_Opened{"CodeEditor_Opened"};
inline constexpr QLatin1StringView CodeEditor_Switched{"CodeEditor_Switched"};
inline constexpr QLatin1StringView CodeEditor_NewFileCreated{"CodeEditor_NewFileCreated"};
inline constexpr QLatin1StringView CodeEditor_Closed{"CodeEditor_Closed"};
inline constexpr QLatin1StringView MainForm_TabSwitched{"MainForm_TabSwitched"};
inline constexpr QLatin1StringView MainForm_SpliterStateChanged{"MainForm_SpliterStateChanged"};

// Sent by the editor frames.
inline constexpr QLatin1StringView CodeEditor_Modified{"CodeEditor_Modified"};
inline constexpr QLatin1StringView CodeEditor_Saved{"CodeEditor_Saved"};
inline constexpr QLatin1StringView CodeEditor_BeforeClose{"CodeEditor_BeforeClose"};
inline constexpr QLatin1StringView htmledtr_html_edited{"htmledtr_html_edited"};
inline constexpr QLatin1StringView htmledtr_force_inspect_html_node{
    "htmledtr_force_inspect_html_node"};
inline constexpr QLatin1StringView cssedtr_css_edited{"cssedtr_css_edited"};

// Sent by the web previews, the last three relayed from the page.
inline constexpr QLatin1StringView WebPreview_PageLoaded{"WebPreview_PageLoaded"};
inline constexpr QLatin1StringView WebPreview_UserClickedLink{"WebPreview_UserClickedLink"};
inline constexpr QLatin1StringView WebPreview_InspectHtmlNode{"WebPreview_InspectHtmlNode"};
inline constexpr QLatin1StringView WebPreview_LocateHtmlSourceCode{
    "WebPreview_LocateHtmlSourceCode"};

}  // namespace GlobalMsgs
