// Styles, colour tables, folding and the common set-up of the code editor control.
#include <QApplication>
#include <QPalette>
#include <span>

#include "controls/code_font.h"
#include "editors/code_editor.h"

namespace {

// The same margin number TnuCodeEditor::OnMarginClick treats as the fold margin.
constexpr int kFoldMargin = 1;
// Marker mask given to the fold margin in ApplyDefaultFolding; it decides which markers that
// margin draws.
constexpr long kFoldMarginMask = static_cast<long>(0xFE000000UL);
using Sci = QsciScintillaBase;
// The fold markers in the order their colours are set.
constexpr int kFoldMarkers[] = {Sci::SC_MARKNUM_FOLDER,        Sci::SC_MARKNUM_FOLDEROPEN,
                                Sci::SC_MARKNUM_FOLDERSUB,     Sci::SC_MARKNUM_FOLDEREND,
                                Sci::SC_MARKNUM_FOLDERMIDTAIL, Sci::SC_MARKNUM_FOLDEROPENMID,
                                Sci::SC_MARKNUM_FOLDERTAIL};
// Point size of every syntax style set through ApplyColorTable. The default style gets 9 in
// ApplyCommonSetup.
constexpr int kStyleFontSize = 10;

// One row of a colour table: the inclusive style range FirstStyle..LastStyle shares one foreground
// and bold flag, so {2, 5, ...} sets four styles.
struct TStyleColor {
  int FirstStyle;
  int LastStyle;
  int Fore;
  bool Bold;
};

// Lexer styles of style sheets.
constexpr TStyleColor kCssColors[] = {
    {0, 0, 0x000000, false},   {1, 1, 0x006699, false},   {2, 5, 0x000000, false},
    {6, 6, 0x000000, true},    {7, 7, 0xDA4E2F, false},   {8, 8, 0x0080FF, false},
    {9, 9, 0x9D9B95, false},   {10, 10, 0x000000, true},  {11, 11, 0xFF0000, false},
    {12, 12, 0x0000FF, false}, {13, 14, 0xDA4E2F, false}, {15, 15, 0x000000, true},
    {16, 16, 0x000000, false}, {17, 17, 0x000000, true},  {18, 22, 0x000000, false},
};

// Lexer styles of HTML and XML; only tags are bold.
constexpr TStyleColor kHtmlColors[] = {
    {0, 0, 0x000000, false},   {1, 1, 0x006699, true},    {2, 2, 0xFF0000, false},
    {3, 4, 0x0000FF, false},   {5, 5, 0xFF00FF, false},   {6, 7, 0xDA4E2F, false},
    {8, 8, 0x000000, false},   {9, 9, 0x9D9B95, false},   {10, 10, 0x800080, false},
    {11, 11, 0x800080, false}, {12, 19, 0x000000, false}, {40, 41, 0x000000, false},
    {42, 42, 0x008080, false}, {43, 44, 0x9D9B95, false}, {45, 45, 0xFF00FF, false},
    {46, 46, 0x800080, false}, {47, 47, 0x000080, false}, {48, 49, 0xDA4E2F, false},
    {50, 50, 0x800080, false}, {51, 52, 0x000000, false},
};

// Styles of the C-like lexer used for JavaScript and JSON.
constexpr TStyleColor kJsColors[] = {
    {1, 3, 0x9D9B95, false},   {4, 4, 0xDD1144, false},   {5, 5, 0x0A6293, true},
    {6, 7, 0xDA4E2F, false},   {10, 10, 0x687687, false}, {11, 11, 0x222222, false},
    {12, 12, 0xDA4E2F, false}, {14, 14, 0x9C6397, false}, {20, 20, 0xDA4E2F, false},
};

// Keyword set 0 of the C-like lexer; the lexer accepts any whitespace as separator, here line
// feeds.
constexpr const char* kJsKeywords =
    "break\ncase\ncatch\ncontinue\ndebugger\ndefault\ndelete\ndo\nelse\nfinally\nfor\nfunction\n"
    "if\nin\ninstanceof\nnew\nreturn\nswitch\nthis\nthrow\ntry\ntypeof\nvar\nvoid\nwhile\nwith";

}  // namespace

QString TnuCodeEditor::DefaultFontName() {
  return DefaultCodeFontName();
}

int TnuCodeEditor::WindowColor() {
  // QRgb carries alpha in its top byte. The mask leaves 0xRRGGBB, the form SetSciStyle expects
  // before SciColor swaps it.
  return static_cast<int>(QApplication::palette().color(QPalette::Base).rgb() & 0xFFFFFF);
}

void TnuCodeEditor::SetProperty(const char* aName, const char* aValue) {
  // Name and value are passed as pointers in the message parameters, so both strings must stay
  // valid for the call.
  Send(SCI_SETPROPERTY, reinterpret_cast<uptr_t>(aName), reinterpret_cast<sptr_t>(aValue));
}

void TnuCodeEditor::SetLexer(int aLexer) {
  Send(SCI_SETLEXER, static_cast<uptr_t>(aLexer));
}

void TnuCodeEditor::SetSciStyle(int aStyle, int aFore, const QString& aFontName, int aSize,
                                int aBack, bool aUnderline, bool aItalic, bool aBold) {
  const auto style = static_cast<uptr_t>(aStyle);
  // The QByteArray keeps the UTF-8 font name alive while SCI_STYLESETFONT reads it; an empty name
  // falls back to DefaultFontName.
  const QByteArray font = (aFontName.isEmpty() ? DefaultFontName() : aFontName).toUtf8();
  // SciColor reorders the bytes: 0x006699 becomes 0x996600.
  Send(SCI_STYLESETFORE, style, SciColor(aFore));
  Send(SCI_STYLESETFONT, style, reinterpret_cast<sptr_t>(font.constData()));
  Send(SCI_STYLESETSIZE, style, aSize);
  Send(SCI_STYLESETBACK, style, SciColor(aBack));
  Send(SCI_STYLESETUNDERLINE, style, aUnderline ? 1 : 0);
  Send(SCI_STYLESETITALIC, style, aItalic ? 1 : 0);
  Send(SCI_STYLESETBOLD, style, aBold ? 1 : 0);
}

void TnuCodeEditor::SetMarkerColors(int aMarker, int aFore, int aSelectedBack, int aBack) {
  const auto marker = static_cast<uptr_t>(aMarker);
  Send(SCI_MARKERSETFORE, marker, SciColor(aFore));
  Send(SCI_MARKERSETBACKSELECTED, marker, SciColor(aSelectedBack));
  Send(SCI_MARKERSETBACK, marker, SciColor(aBack));
}

void TnuCodeEditor::SetFoldMarkerColors(int aFore, int aBack, int aSelectedBack) {
  // The parameter order differs from SetMarkerColors (back before selected back), and each
  // argument is passed to its own slot.
  for (int marker : kFoldMarkers) {
    SetMarkerColors(marker, aFore, aSelectedBack, aBack);
  }
}

namespace {
void ApplyColorTable(TnuCodeEditor& aEditor, std::span<const TStyleColor> aTable) {
  // The window colour is read once per table and becomes every style's background, so syntax
  // styles blend with the palette's base colour.
  const int window = TnuCodeEditor::WindowColor();
  for (const TStyleColor& entry : aTable) {
    for (int style = entry.FirstStyle; style <= entry.LastStyle; ++style) {
      // Underline and italic are always off, and only the table's bold flag varies.
      aEditor.SetSciStyle(style, entry.Fore, QString(), kStyleFontSize, window, false, false,
                          entry.Bold);
    }
  }
}
}  // namespace

void TnuCodeEditor::SetCssSyntaxColors() {
  ApplyColorTable(*this, kCssColors);
}

void TnuCodeEditor::SetHtmlSyntaxColors() {
  ApplyColorTable(*this, kHtmlColors);
}

void TnuCodeEditor::SetJsSyntaxColors() {
  // Keywords are set before the styles, into the same set 0 whose style the table colours.
  Send(SCI_SETKEYWORDS, 0, reinterpret_cast<sptr_t>(kJsKeywords));
  ApplyColorTable(*this, kJsColors);
}

void TnuCodeEditor::ApplyDefaultFolding() {
  Send(SCI_SETMARGINTYPEN, kFoldMargin, SC_MARGIN_SYMBOL);
  Send(SCI_SETMARGINMASKN, kFoldMargin, kFoldMarginMask);
  // Width 16 in pixels; a width of 0 would hide the margin and its markers.
  Send(SCI_SETMARGINWIDTHN, kFoldMargin, 16);
  Send(SCI_SETMARGINCURSORN, kFoldMargin, SC_CURSORARROW);
  // A sensitive margin reports clicks as SCN_MARGINCLICK, which the constructor routes to
  // OnMarginClick.
  Send(SCI_SETMARGINSENSITIVEN, kFoldMargin, 1);
  // Closed folds show a right arrow, open folds a down arrow, and the connector markers are drawn
  // empty.
  for (int marker : {SC_MARKNUM_FOLDER, SC_MARKNUM_FOLDEREND}) {
    Send(SCI_MARKERDEFINE, static_cast<uptr_t>(marker), SC_MARK_ARROW);
  }
  for (int marker : {SC_MARKNUM_FOLDEROPEN, SC_MARKNUM_FOLDEROPENMID}) {
    Send(SCI_MARKERDEFINE, static_cast<uptr_t>(marker), SC_MARK_ARROWDOWN);
  }
  for (int marker : {SC_MARKNUM_FOLDERSUB, SC_MARKNUM_FOLDERMIDTAIL, SC_MARKNUM_FOLDERTAIL}) {
    Send(SCI_MARKERDEFINE, static_cast<uptr_t>(marker), SC_MARK_EMPTY);
  }
  // Sets one colour scheme on all seven fold markers first. The loop below overrides only the
  // closed-fold markers, so it has to come after this call.
  SetFoldMarkerColors(0xF0F0F0, 0x808080, 0x008000);
  // The first parameter 1 tells the component to use this colour instead of its default for the
  // fold margin.
  Send(SCI_SETFOLDMARGINCOLOUR, 1, SciColor(0xF5F9FE));
  Send(SCI_SETFOLDMARGINHICOLOUR, 1, SciColor(0xF5F9FE));
  for (int marker : {SC_MARKNUM_FOLDER, SC_MARKNUM_FOLDEREND}) {
    SetMarkerColors(marker, 0xF0F0F0, 0x008000, 0xFF8040);
  }
  // Lexer properties: folding on, comments and hypertext comments foldable, and fold.compact off
  // so blank lines after a block stay outside its fold.
  SetProperty("fold", "1");
  SetProperty("fold.comment", "1");
  SetProperty("fold.hypertext.comment", "1");
  SetProperty("fold.compact", "0");
}

void TnuCodeEditor::ApplyDefaultColors() {
  // The caret line gets a blue back colour drawn at alpha 20 of 255, a faint tint over the text.
  Send(SCI_SETCARETLINEBACK, SciColor(0x0000FF));
  Send(SCI_SETCARETLINEBACKALPHA, 20);
  Send(SCI_SETCARETLINEVISIBLE, 1);
  // Brace matches from UpdateBraceMatch appear in this style: bold red on light blue.
  SetSciStyle(STYLE_BRACELIGHT, 0xFF0000, QStringLiteral("Consolas"), 10, 0xCACAFF, false, false,
              true);
}

void TnuCodeEditor::ApplyCommonSetup() {
  // Repeats the constructor's code page so the set-up holds even if applied on its own.
  Send(SCI_SETCODEPAGE, SC_CP_UTF8);
  Send(SCI_SETWRAPMODE, SC_WRAP_WORD);
  // The QByteArray keeps the font name alive while SCI_STYLESETFONT reads it.
  const QByteArray font = DefaultFontName().toUtf8();
  Send(SCI_STYLESETSIZE, STYLE_DEFAULT, 9);
  Send(SCI_STYLESETFONT, STYLE_DEFAULT, reinterpret_cast<sptr_t>(font.constData()));
  Send(SCI_SETSCROLLWIDTHTRACKING, 1);
  // Starts the horizontal scroll width at 1 pixel; with tracking on, it grows to the widest line
  // shown.
  Send(SCI_SETSCROLLWIDTH, 1);
  Send(SCI_SETTABWIDTH, 2);
  // The caret line stays highlighted even while the control has no focus.
  Send(SCI_SETCARETLINEVISIBLEALWAYS, 1);
  Send(SCI_SETXCARETPOLICY, CARET_JUMPS, 1);
  Send(SCI_SETWRAPVISUALFLAGS, SC_WRAPVISUALFLAG_END);
  // Folding before colours, the order the common set-up keeps.
  ApplyDefaultFolding();
  ApplyDefaultColors();
  Send(SCI_STYLESETFORE, STYLE_INDENTGUIDE, SciColor(0xACACAC));
  Send(SCI_SETSTYLEBITS, 7);
  // Ctrl+Shift+Z becomes redo, in addition to the component's own redo binding.
  MyAssignCmdKey('Z', Qt::ControlModifier | Qt::ShiftModifier, SCI_REDO);
  struct TKey {
    char Key;
    Qt::KeyboardModifiers Shift;
  };
  // The component's own bindings for these keys are cleared, so pressing them runs no component
  // command.
  const TKey removed[] = {{'T', Qt::ControlModifier},
                          {'[', Qt::ControlModifier},
                          {'[', Qt::ControlModifier | Qt::ShiftModifier},
                          {']', Qt::ControlModifier},
                          {']', Qt::ControlModifier | Qt::ShiftModifier},
                          {'/', Qt::ControlModifier},
                          {'/', Qt::ControlModifier | Qt::ShiftModifier},
                          {'\\', Qt::ControlModifier},
                          {'\\', Qt::ControlModifier | Qt::ShiftModifier},
                          {'I', Qt::ControlModifier},
                          {'I', Qt::ControlModifier | Qt::ShiftModifier},
                          {'L', Qt::ControlModifier}};
  for (const TKey& key : removed) {
    MyClearCmdKey(key.Key, key.Shift);
  }
}
