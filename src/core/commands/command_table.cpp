#include "core/commands/command_table.h"

#include <array>

namespace tesselo {

namespace {

// Keys a desktop commonly takes for itself before an application sees them:
// - Ctrl+Alt+L locks the screen on KDE Plasma and several other desktops, so "FileShowInFileMgr"
//   may never arrive there; the menu and the tab menu reach the same operation.
// - Alt+F4 closes the window through the window manager; "ExitApp" only shows it.
constexpr std::array kCommands = {
    // File
    TCmdSpec{"FileCloseTab", "File", "Close File/Tab", "Ctrl+W", ""},
    TCmdSpec{"FileNewTab", "File", "New Tab", "Ctrl+T", ""},
    TCmdSpec{"FileCpyFilePath", "File", "Copy File Full Path", "", ""},
    TCmdSpec{"FileShowInFileMgr", "File", "Locate File in Start Page File Browser", "Ctrl+Alt+L",
             ""},
    TCmdSpec{"FileShowInExplr", "File", "Locate File in Windows Explorer", "", ""},
    TCmdSpec{"FileShowShellMenu", "File", "Show Shell Context Menu", "", ""},
    TCmdSpec{"FileSave", "File", "Save File", "Ctrl+S", ""},
    TCmdSpec{"FileSaveAs", "File", "Save As...", "Ctrl+Alt+S", ""},
    TCmdSpec{"ExitApp", "File", "Exit", "", "Alt + F4"},
    TCmdSpec{"FileOpenFile", "File", "Open File...", "Ctrl+O", ""},
    TCmdSpec{"FileOpenFileStartPage", "File", "Open File with Start Page", "Shift+Alt+O", ""},
    TCmdSpec{"FileShowMRU", "File", "Show Recent Files/URLs", "Ctrl+Shift+R", ""},
    // Find
    TCmdSpec{"Find", "Find", "Find and Replace...", "Ctrl+F", ""},
    TCmdSpec{"FindNext", "Find", "Find Next", "F3", ""},
    // View
    TCmdSpec{"ViewTogCurrCodeBlock", "View", "Fold/Unfold Current Code Block", "Ctrl+K", ""},
    TCmdSpec{"ViewTogAllCodeBlocks", "View", "Fold/Unfold All Code Blocks", "Ctrl+Shift+K", ""},
    TCmdSpec{"ViewTogLeftNav", "View", "Toggle Left Navigation Pane", "F12", ""},
    TCmdSpec{"ViewTogWordWrap", "View", "Toggle Word Wrap", "Ctrl+Shift+W", ""},
    TCmdSpec{"ViewEvenLeftRightWin", "View", "Even Left/Right Window", "Ctrl+Shift+E", ""},
    TCmdSpec{"ViewScrollLineUp", "View", "Scroll Up One Line", "", "Ctrl + Up"},
    TCmdSpec{"ViewScrollLineDown", "View", "Scroll Down One Line", "", "Ctrl + Down"},
    TCmdSpec{"EdtrZoomIn", "View", "Zoom Editor In", "", "Ctrl + +"},
    TCmdSpec{"EdtrZoomOut", "View", "Zoom Editor Out", "", "Ctrl + -"},
    TCmdSpec{"EdtrZoomDef", "View", "Editor Default Zoom (100%)", "", "Ctrl + /"},
    TCmdSpec{"EdtrTogMaxMode", "View", "Maximize/Restore Code Editor", "F11", ""},
    // Web Preview
    TCmdSpec{"ViewInIe", "Web Preview", "View in External IE", "Ctrl+Alt+I", ""},
    TCmdSpec{"ViewInFF", "Web Preview", "View in External Firefox", "Ctrl+Shift+F", ""},
    TCmdSpec{"ViewInChrome", "Web Preview", "View in External Chrome", "Ctrl+Shift+M", ""},
    TCmdSpec{"WebZoomIn", "Web Preview", "Zoom Preview In", "Ctrl+Shift+Num +", ""},
    TCmdSpec{"WebZoomOut", "Web Preview", "Zoom Preview Out", "Ctrl+Shift+Num -", ""},
    TCmdSpec{"WebZoomDef", "Web Preview", "Preview Default Zoom (100%)", "Ctrl+Shift+Num /", ""},
    TCmdSpec{"WebTogAppliedCss", "Web Preview", "Toggle Applied Styles Pane", "Ctrl+P", ""},
    TCmdSpec{"WebTogMaxMode", "Web Preview", "Maximize/Restore Web Preview", "Ctrl+F11", ""},
    TCmdSpec{"WebReload", "Web Preview", "Reload Web Preview", "F5", ""},
    TCmdSpec{"WebTogInspMode", "Web Preview", "Toggle Html Inspect Mode", "Ctrl+Shift+I", ""},
    // Delete
    TCmdSpec{"DelLine", "Delete", "Delete Line", "Ctrl+L", ""},
    TCmdSpec{"DelLeftWord", "Delete", "Delete Left Word", "", "Ctrl + Back"},
    TCmdSpec{"DelRightWord", "Delete", "Delete Right Word", "", "Ctrl + Del"},
    TCmdSpec{"DelToLineStart", "Delete", "Delete Line To Beginning", "", "Ctrl + Shift + Back"},
    TCmdSpec{"DelToLineEnd", "Delete", "Delete Line To End", "", "Ctrl + Shift + Del"},
    // Edit
    TCmdSpec{"InplaceEditNumColor", "Edit", "Tweak Number/Color Inplace", "", "Alt"},
    TCmdSpec{"EditShowCCList", "Edit", "Show Code-Complete List", "Ctrl+J", ""},
    TCmdSpec{"EditFmtCode", "Edit", "Format Source Code", "Ctrl+Alt+F", ""},
    TCmdSpec{"EditUndo", "Edit", "Undo", "", "Ctrl + Z"},
    TCmdSpec{"EditRedo", "Edit", "Redo", "", "Ctrl + Shift + Z"},
    TCmdSpec{"EditCpy", "Edit", "Copy", "", "Ctrl + C"},
    TCmdSpec{"EditCut", "Edit", "Cut", "", "Ctrl + X"},
    TCmdSpec{"EditPaste", "Edit", "Paste", "", "Ctrl + V"},
    TCmdSpec{"EditIndent", "Edit", "Indent", "", "Tab"},
    TCmdSpec{"EditOutdent", "Edit", "Outdent", "", "Shift + Tab"},
    TCmdSpec{"EditCutLine", "Edit", "Cut Line", "", ""},
    TCmdSpec{"EditCpyLine", "Edit", "Copy Line", "Ctrl+Shift+L", ""},
    TCmdSpec{"EditDupLine", "Edit", "Duplicate Line", "", "Ctrl + D"},
    TCmdSpec{"EditUpperCase", "Edit", "Convert to Upper Case", "Ctrl+Shift+U", ""},
    TCmdSpec{"EditLowerCase", "Edit", "Convert to Lower Case", "Ctrl+Shift+Alt+U", ""},
    TCmdSpec{"SelAll", "Edit", "Select All", "", "Ctrl + A"},
    // New
    TCmdSpec{"NewHtmlFile", "New", "New Html File", "Ctrl+N", ""},
    TCmdSpec{"NewCssFile", "New", "New Css File", "", ""},
    TCmdSpec{"NewJsFile", "New", "New JavaScript File", "", ""},
    TCmdSpec{"NewTxtFile", "New", "New Plain Text File", "", ""},
    // Help
    TCmdSpec{"AboutApp", "Help", "About Tesselo...", "", ""},
    TCmdSpec{"FeedbackViaWeb", "Help", "Feedback via Web Form...", "", ""},
    TCmdSpec{"VisitWeb", "Help", "Visit Website", "", ""},
    // Goto
    TCmdSpec{"GotoLeftNav", "Goto", "Goto Left Navigation Pane", "Ctrl+F12", ""},
    TCmdSpec{"GotoFileAtCursor", "Goto", "Open/Goto File at Cursor", "Ctrl+Shift+O", ""},
    TCmdSpec{"GotoLinkedFilesList", "Goto", "Show Web Page Linked Files", "Ctrl+E", ""},
    TCmdSpec{"GotoLine", "Goto", "Goto Line", "Ctrl+G", ""},
    TCmdSpec{"GotoLineVStart", "Goto", "Goto Line Start", "Home", ""},
    TCmdSpec{"GotoLineVEnd", "Goto", "Goto Line End", "End", ""},
    // HTML
    TCmdSpec{"HtmlBold", "HTML", "Toggle Bold", "Ctrl+B", ""},
    TCmdSpec{"HtmlItalic", "HTML", "Toggle Italic", "Ctrl+I", ""},
    TCmdSpec{"HtmlUnderline", "HTML", "Toggle Underline", "Ctrl+U", ""},
    TCmdSpec{"HtmlInsLink", "HTML", "Insert Link", "Shift+Alt+A", ""},
    // Select
    TCmdSpec{"SelToLineVStart", "Select", "Extend Selection to Line Start", "Shift+Home", ""},
    TCmdSpec{"SelToLineVEnd", "Select", "Extend Selection to Line End", "Shift+End", ""},
};

}  // namespace

std::span<const TCmdSpec> AppCommandTable() {
  return kCommands;
}

}  // namespace tesselo
