/*
 * Holds every command of the program as one compile-time array of name, category, caption, key and
 * target, and hands it out read-only through AppCommandTable. Each entry is built from literals,
 * so the list needs no start-up work and its strings last for the whole run. Entries leave Target
 * out unless they act on the editor: those pass kEditor, and the rest fall back to the struct's
 * default of ctWindow. A command whose key the editor handles itself gives an empty Shortcut and
 * puts the text to show in DisplayOnlyShortcut instead; for example, "EditUndo" has Shortcut ""
 * and DisplayOnlyShortcut "Ctrl + Z".
 */
#include "core/commands/command_table.h"

#include <array>

namespace tesselo {

namespace {

// Keys a desktop commonly takes for itself before an application sees them:
// - Ctrl+Alt+L locks the screen on KDE Plasma and several other desktops, so "FileShowInFileMgr"
//   may never arrive there; the menu and the tab menu reach the same operation.
// - Alt+F4 closes the window through the window manager; "ExitApp" only shows it.
constexpr TCmdTarget kEditor = TCmdTarget::ctEditor;

// The element type and the count are both deduced from the initializers, so adding or removing an
// entry needs no size edit. Every element must still be spelled as TCmdEntry, because the
// deduction needs all elements to share one type. Inside each #ifdef the two platform variants
// keep the same Name and differ only in Caption, so code that runs "FileShowInExplr" or "ViewInIe"
// by name works on either build. New entries belong under their category's comment, because this
// order is the order the list is built and handed out in.
constexpr std::array kCommands = {
    // File
    TCmdEntry{"FileCloseTab", "File", "Close File/Tab", "Ctrl+W", ""},
    TCmdEntry{"FileNewTab", "File", "New Tab", "Ctrl+T", ""},
    TCmdEntry{"FileCpyFilePath", "File", "Copy File Full Path", "", ""},
    TCmdEntry{"FileShowInFileMgr", "File", "Locate File in Start Page File Browser", "Ctrl+Alt+L",
              ""},
#ifdef _WIN32
    TCmdEntry{"FileShowInExplr", "File", "Locate File in Windows Explorer", "", ""},
#else
    TCmdEntry{"FileShowInExplr", "File", "Show in File Manager", "", ""},
#endif
    TCmdEntry{"FileShowShellMenu", "File", "Show Shell Context Menu", "", ""},
    TCmdEntry{"FileSave", "File", "Save File", "Ctrl+S", ""},
    TCmdEntry{"FileSaveAs", "File", "Save As...", "Ctrl+Alt+S", ""},
    TCmdEntry{"ExitApp", "File", "Exit", "", "Alt + F4"},
    TCmdEntry{"FileOpenFile", "File", "Open File...", "Ctrl+O", ""},
    TCmdEntry{"FileOpenFileStartPage", "File", "Open File with Start Page", "Shift+Alt+O", ""},
    TCmdEntry{"FileShowMRU", "File", "Show Recent Files/URLs", "Ctrl+Shift+R", ""},
    TCmdEntry{"FileTogReopenTabs", "File", "Toggle Reopening Open Tabs at Start", "", ""},
    // Find
    TCmdEntry{"Find", "Find", "Find and Replace...", "Ctrl+F", ""},
    TCmdEntry{"FindNext", "Find", "Find Next", "F3", ""},
    TCmdEntry{"FindPrevious", "Find", "Find Previous", "Shift+F3", ""},
    // View
    TCmdEntry{"ViewTogCurrCodeBlock", "View", "Fold/Unfold Current Code Block", "Ctrl+K", "",
              kEditor},
    TCmdEntry{"ViewTogAllCodeBlocks", "View", "Fold/Unfold All Code Blocks", "Ctrl+Shift+K", "",
              kEditor},
    TCmdEntry{"ViewTogLeftNav", "View", "Toggle Left Navigation Pane", "F12", "", kEditor},
    TCmdEntry{"ViewTogWordWrap", "View", "Toggle Word Wrap", "Ctrl+Shift+W", "", kEditor},
    TCmdEntry{"ViewEvenLeftRightWin", "View", "Even Left/Right Window", "Ctrl+Shift+E", ""},
    TCmdEntry{"ViewScrollLineUp", "View", "Scroll Up One Line", "", "Ctrl + Up", kEditor},
    TCmdEntry{"ViewScrollLineDown", "View", "Scroll Down One Line", "", "Ctrl + Down", kEditor},
    TCmdEntry{"EdtrZoomIn", "View", "Zoom Editor In", "", "Ctrl + +", kEditor},
    TCmdEntry{"EdtrZoomOut", "View", "Zoom Editor Out", "", "Ctrl + -", kEditor},
    TCmdEntry{"EdtrZoomDef", "View", "Editor Default Zoom (100%)", "Ctrl+/", "", kEditor},
    TCmdEntry{"EdtrTogMaxMode", "View", "Maximize/Restore Code Editor", "F11", "", kEditor},
    TCmdEntry{"ViewLightModeSize", "View", "Light Mode File Size...", "", ""},
// Web Preview
#ifdef _WIN32
    TCmdEntry{"ViewInIe", "Web Preview", "View in External IE", "Ctrl+Alt+I", ""},
#else
    // The desktop's default browser.
    TCmdEntry{"ViewInIe", "Web Preview", "View in External Browser", "Ctrl+Alt+I", ""},
#endif
    TCmdEntry{"ViewInFF", "Web Preview", "View in External Firefox", "Ctrl+Shift+F", ""},
    TCmdEntry{"ViewInChrome", "Web Preview", "View in External Chrome", "Ctrl+Shift+M", ""},
    TCmdEntry{"WebZoomIn", "Web Preview", "Zoom Preview In", "Ctrl+Shift+Num +", ""},
    TCmdEntry{"WebZoomOut", "Web Preview", "Zoom Preview Out", "Ctrl+Shift+Num -", ""},
    TCmdEntry{"WebZoomDef", "Web Preview", "Preview Default Zoom (100%)", "Ctrl+Shift+Num /", ""},
    TCmdEntry{"WebTogAppliedCss", "Web Preview", "Toggle Applied Styles Pane", "Ctrl+P", ""},
    TCmdEntry{"WebTogMaxMode", "Web Preview", "Maximize/Restore Web Preview", "Ctrl+F11", ""},
    TCmdEntry{"WebReload", "Web Preview", "Reload Web Preview", "F5", ""},
    TCmdEntry{"WebTogInspMode", "Web Preview", "Toggle Html Inspect Mode", "Ctrl+Shift+I", ""},
    TCmdEntry{"WebTogConsole", "Web Preview", "Toggle Preview Console", "Ctrl+Shift+J", ""},
    // Delete
    TCmdEntry{"DelLine", "Delete", "Delete Line", "Ctrl+L", "", kEditor},
    TCmdEntry{"DelLeftWord", "Delete", "Delete Left Word", "", "Ctrl + Back", kEditor},
    TCmdEntry{"DelRightWord", "Delete", "Delete Right Word", "", "Ctrl + Del", kEditor},
    TCmdEntry{"DelToLineStart", "Delete", "Delete Line To Beginning", "", "Ctrl + Shift + Back",
              kEditor},
    TCmdEntry{"DelToLineEnd", "Delete", "Delete Line To End", "", "Ctrl + Shift + Del", kEditor},
    // Edit
    TCmdEntry{"InplaceEditNumColor", "Edit", "Tweak Number/Color Inplace", "", "Alt", kEditor},
    TCmdEntry{"EditShowCCList", "Edit", "Show Code-Complete List", "Ctrl+J", "", kEditor},
    TCmdEntry{"EditFmtCode", "Edit", "Format Source Code", "Ctrl+Alt+F", "", kEditor},
    TCmdEntry{"EditFmtIndent", "Edit", "Format Source Code Indentation...", "", ""},
    TCmdEntry{"EditUndo", "Edit", "Undo", "", "Ctrl + Z", kEditor},
    TCmdEntry{"EditRedo", "Edit", "Redo", "", "Ctrl + Shift + Z", kEditor},
    TCmdEntry{"EditCpy", "Edit", "Copy", "", "Ctrl + C", kEditor},
    TCmdEntry{"EditCut", "Edit", "Cut", "", "Ctrl + X", kEditor},
    TCmdEntry{"EditPaste", "Edit", "Paste", "", "Ctrl + V", kEditor},
    TCmdEntry{"EditIndent", "Edit", "Indent", "", "Tab", kEditor},
    TCmdEntry{"EditOutdent", "Edit", "Outdent", "", "Shift + Tab", kEditor},
    TCmdEntry{"EditCutLine", "Edit", "Cut Line", "", "", kEditor},
    TCmdEntry{"EditCpyLine", "Edit", "Copy Line", "Ctrl+Shift+L", "", kEditor},
    TCmdEntry{"EditDupLine", "Edit", "Duplicate Line", "", "Ctrl + D", kEditor},
    TCmdEntry{"EditUpperCase", "Edit", "Convert to Upper Case", "Ctrl+Shift+U", "", kEditor},
    TCmdEntry{"EditLowerCase", "Edit", "Convert to Lower Case", "Ctrl+Shift+Alt+U", "", kEditor},
    TCmdEntry{"SelAll", "Edit", "Select All", "", "Ctrl + A", kEditor},
    // New
    TCmdEntry{"NewHtmlFile", "New", "New Html File", "Ctrl+N", ""},
    TCmdEntry{"NewCssFile", "New", "New Css File", "", ""},
    TCmdEntry{"NewJsFile", "New", "New JavaScript File", "", ""},
    TCmdEntry{"NewTxtFile", "New", "New Plain Text File", "", ""},
    // Help
    TCmdEntry{"AboutApp", "Help", "About Tesselo...", "", ""},
    TCmdEntry{"FeedbackViaWeb", "Help", "Feedback via Web Form...", "", ""},
    TCmdEntry{"VisitWeb", "Help", "Visit Website", "", ""},
    // Goto
    TCmdEntry{"GotoLeftNav", "Goto", "Goto Left Navigation Pane", "Ctrl+F12", "", kEditor},
    TCmdEntry{"GotoFileAtCursor", "Goto", "Open/Goto File at Cursor", "Ctrl+Shift+O", "", kEditor},
    TCmdEntry{"GotoLinkedFilesList", "Goto", "Show Web Page Linked Files", "Ctrl+E", ""},
    TCmdEntry{"GotoLine", "Goto", "Goto Line", "Ctrl+G", "", kEditor},
    TCmdEntry{"GotoLineVStart", "Goto", "Goto Line Start", "Home", "", kEditor},
    TCmdEntry{"GotoLineVEnd", "Goto", "Goto Line End", "End", "", kEditor},
    // HTML
    TCmdEntry{"HtmlBold", "HTML", "Toggle Bold", "Ctrl+B", "", kEditor},
    TCmdEntry{"HtmlItalic", "HTML", "Toggle Italic", "Ctrl+I", "", kEditor},
    TCmdEntry{"HtmlUnderline", "HTML", "Toggle Underline", "Ctrl+U", "", kEditor},
    TCmdEntry{"HtmlInsLink", "HTML", "Insert Link", "Shift+Alt+A", "", kEditor},
    // Select
    TCmdEntry{"SelToLineVStart", "Select", "Extend Selection to Line Start", "Shift+Home", "",
              kEditor},
    TCmdEntry{"SelToLineVEnd", "Select", "Extend Selection to Line End", "Shift+End", "", kEditor},
};

}  // namespace

// This function is the only way other files can reach the table. kCommands sits in an unnamed
// namespace, so it has internal linkage and no other file can name it directly.
std::span<const TCmdEntry> AppCommandTable() {
  // The span is built implicitly from the const array and views it in place, with no copy.
  // kCommands has static storage and every string_view in it points at a string literal, so the
  // span and each view stay valid for the whole run. Callers can read the entries but cannot
  // change them.
  return kCommands;
}

}  // namespace tesselo
