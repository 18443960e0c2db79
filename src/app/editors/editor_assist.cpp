// Editing aids of the editor frame: the line-number margin, go to line, opening or creating the
// file named at the caret (with the editor's context menu), wrapping and unwrapping the
// selection, the floating toolbar that follows the selection, and the animations that draw the
// eye to the caret.
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>

#include "controls/animation_form.h"
#include "controls/floating_notice.h"
#include "controls/floating_window.h"
#include "core/common/file_types.h"
#include "core/editing/file_at_caret.h"
#include "core/editing/goto_line.h"
#include "core/editing/markup_selection.h"
#include "core/files/path_utils.h"
#include "core/settings/app_settings.h"
#include "core/settings/settings_lock.h"
#include "editors/code_editor.h"
#include "editors/editor_frame.h"
#include "files/template_mgr.h"
#include "shell/delay_queue.h"
#include "shell/message_boxes.h"
#include "shell/ts_app.h"

namespace {

// The line-number choice is stored under this section and key in the application's settings.
constexpr std::string_view kEditorSection = "Editor";
constexpr std::string_view kShowLineNumbersKey = "ShowLineNumbers";
// Scintilla margin 0 holds the line numbers.
constexpr int kLineNumberMargin = 0;

// Each notice gets this width and, unless a caller passes another, this height, and stays up for
// 3000 ms.
constexpr int kNoticeWidth = 500;
constexpr int kNoticeHeight = 120;
constexpr int kNoticeMs = 3000;

void Notice(const QString& aHtml, int aHeight = kNoticeHeight) {
  TFloatingNotice::Show(aHtml, kNoticeWidth, aHeight, kNoticeMs);
}

// The choice is read once per process and written through at each toggle.
std::optional<bool>& LineNumbersSetting() {
  // A function-local static, shared by every frame in the process; it stays empty until the first
  // read.
  static std::optional<bool> shown;
  return shown;
}

bool ReadLineNumbersSetting() {
  std::optional<bool>& shown = LineNumbersSetting();
  if (!shown) {
    // Set before reading, so a failed read, an empty text or a value of another type leaves true.
    shown = true;  // shown by default, and when the settings cannot be read
    try {
      const tesselo::TDbValue value =
          TsApp().AppSettings().ReadValue(kShowLineNumbersKey, kEditorSection);
      // The settings table keeps its values as text.
      if (const auto* text = std::get_if<std::string>(&value); text && !text->empty()) {
        // Any non-empty text other than "0" counts as shown; for example "1" or "yes" both give
        // true.
        shown = *text != "0";
      } else if (const auto* number = std::get_if<std::int32_t>(&value)) {
        shown = *number != 0;
      } else if (const auto* wide = std::get_if<std::int64_t>(&value)) {
        shown = *wide != 0;
      }
    } catch (const std::exception& e) {
      qWarning("Line numbers setting: %s", e.what());
    }
  }
  return *shown;
}

void WriteLineNumbersSetting(bool aShown) {
  // The cache is updated first, so this process keeps the new choice even if the write throws.
  LineNumbersSetting() = aShown;
  try {
    TTsApp& app = TsApp();
    // The settings lock is held for the write and released when it goes out of scope; a failure is
    // only logged.
    const tesselo::TSettingsLock lock(app.SettingsLockFileName().toStdString());
    app.AppSettings().ForceStringValue(kShowLineNumbersKey, aShown ? "1" : "0", kEditorSection);
  } catch (const std::exception& e) {
    qWarning("Line numbers setting: %s", e.what());
  }
}

int CodePoints(const QString& aText) {
  return static_cast<int>(QStringView(aText).toUcs4().size());
}

// Replaces the characters [aStart, aEnd) with aText as one undo step.
void ReplaceCharsAsOneStep(TnuCodeEditor& aEditor, long aStart, long aEnd, const QString& aText) {
  // Scintilla works in bytes, so the text becomes UTF-8 and the character positions are converted
  // below. The begin/end pair groups the replacement into one undo step.
  const QByteArray bytes = aText.toUtf8();
  aEditor.Send(TnuCodeEditor::SCI_BEGINUNDOACTION);
  aEditor.Send(TnuCodeEditor::SCI_SETTARGETRANGE,
               static_cast<unsigned long>(aEditor.CharPosToBytePos(aStart)),
               aEditor.CharPosToBytePos(aEnd));
  // The byte length is passed explicitly, so the whole UTF-8 text is used.
  aEditor.SendScintilla(TnuCodeEditor::SCI_REPLACETARGET, static_cast<uintptr_t>(bytes.size()),
                        bytes.constData());
  aEditor.Send(TnuCodeEditor::SCI_ENDUNDOACTION);
}

// Images have none; any other file is at least text.
TNuLangType LangOfFileName(const QString& aFileName) {
  // An image file has no language. Otherwise the extension decides, and an extension with no
  // language maps to plain text.
  const std::string name = aFileName.toStdString();
  if (tesselo::IsImageFile(name)) {
    return TNuLangType::ltUndefined;
  }
  const TNuLangType lang = tesselo::LangTypeByExtension(name);
  return lang == TNuLangType::ltUndefined ? TNuLangType::ltPlainText : lang;
}

}  // namespace

// --- line numbers ----------------------------------------------------------------------------

void TfraBaseEditor::InitLineNumbers() {
  // The setting is read at most once per process; later frames reuse the cached value.
  ApplyLineNumbers(ReadLineNumbersSetting());
}

bool TfraBaseEditor::LineNumbersShown() const {
  // The margin's width is the only record of whether it is shown: zero means hidden.
  return FEditor->Send(TnuCodeEditor::SCI_GETMARGINWIDTHN, kLineNumberMargin) > 0;
}

void TfraBaseEditor::ApplyLineNumbers(bool aShown) {
  FEditor->Send(TnuCodeEditor::SCI_SETMARGINTYPEN, kLineNumberMargin,
                TnuCodeEditor::SC_MARGIN_NUMBER);
  // -1 marks the margin as hidden. 0 matches no real digit count, so UpdateLineNumberWidth always
  // measures afresh after the margin is shown.
  FLineNumberDigits = aShown ? 0 : -1;
  if (aShown) {
    UpdateLineNumberWidth();
  } else {
    FEditor->Send(TnuCodeEditor::SCI_SETMARGINWIDTHN, kLineNumberMargin, 0);
  }
}

void TfraBaseEditor::UpdateLineNumberWidth() {
  if (FLineNumberDigits < 0) {
    return;  // hidden
  }
  // Room for at least three digits, growing with the document.
  int digits = 3;
  // Adds a digit for each factor of ten from 1000 up. For example 999 lines give 3 digits; 12345
  // lines give 4 after 12345, then 5 after 1234, and stop at 123.
  for (long lines = FEditor->Send(TnuCodeEditor::SCI_GETLINECOUNT); lines >= 1000; lines /= 10) {
    ++digits;
  }
  // The margin is measured and set again only when the digit count changes.
  if (digits == FLineNumberDigits) {
    return;
  }
  FLineNumberDigits = digits;
  // For 3 digits the sample is "_999": nines of that count plus one leading character of room.
  const QByteArray sample = QByteArray(digits, '9').prepend('_');
  const long width = FEditor->Send(TnuCodeEditor::SCI_TEXTWIDTH, TnuCodeEditor::STYLE_LINENUMBER,
                                   reinterpret_cast<long>(sample.constData()));
  FEditor->Send(TnuCodeEditor::SCI_SETMARGINWIDTHN, kLineNumberMargin, width);
}

bool TfraBaseEditor::ToggleLineNumbers() {
  // The new state is the opposite of what this margin shows. It is saved, applied here, and then
  // applied to every other open frame so all editors agree.
  const bool shown = !LineNumbersShown();
  WriteLineNumbersSetting(shown);
  ApplyLineNumbers(shown);
  // The other frames are reached only while the main window exists.
  if (TsApp().MainFormWindow()) {
    for (ICodeEditor* editor : TsApp().GetCodeEditorsMgr().GetAllCodeEditors()) {
      if (auto* frame = dynamic_cast<TfraBaseEditor*>(editor); frame && frame != this) {
        frame->ApplyLineNumbers(shown);
      }
    }
  }
  RepositionCodeBlockLayer();
  return shown;
}

// --- go to line ------------------------------------------------------------------------------

void TfraBaseEditor::ShowGotoLineDlg() {
  QInputDialog box(window());
  box.setObjectName(QStringLiteral("dlgGotoLine"));
  box.setWindowTitle(QStringLiteral("Goto Line"));
  // The label shows the valid range, 1 to the line count.
  box.setLabelText(QStringLiteral("Input Line No:1-%1").arg(GetLineCount()));
  box.setTextValue(QString());
  // Cancelling the dialog changes nothing.
  if (box.exec() == QDialog::Accepted) {
    GotoLineAnswer(box.textValue());
  }
}

void TfraBaseEditor::GotoLineAnswer(const QString& aAnswer) {
  const std::optional<tesselo::TGotoLineTarget> target =
      tesselo::GotoLineTarget(aAnswer.toStdString(), GetLineCount());
  // An answer GotoLineTarget cannot use yields no target and is ignored.
  if (!target) {
    return;
  }
  using E = TnuCodeEditor;
  int line = target->Line;
  int offset = 0;
  // For the end of the text, the line holding the last position is used, with the offset in bytes
  // from that line's start. For example, length 120 with the last line starting at 100 gives
  // offset 20.
  if (target->TextEnd) {
    const long end = FEditor->Send(E::SCI_GETLENGTH);
    line =
        static_cast<int>(FEditor->Send(E::SCI_LINEFROMPOSITION, static_cast<unsigned long>(end)));
    offset = static_cast<int>(
        end - FEditor->Send(E::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)));
  } else {
    // After the line's first character (a whole character, never inside one), or at the start
    // of an empty line.
    const long start = FEditor->Send(E::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long end = FEditor->Send(E::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    // An empty line keeps offset 0. POSITIONAFTER steps over a whole character, so a line starting
    // with a 2-byte UTF-8 character gives offset 2.
    if (end > start) {
      offset = static_cast<int>(
          FEditor->Send(E::SCI_POSITIONAFTER, static_cast<unsigned long>(start)) - start);
    }
  }
  SelectLine(line, offset, 0, true);
  FocusEditor();
}

// --- the file named at the caret -------------------------------------------------------------

namespace {

tesselo::TCaretFile ResolveCaretFile(const TfraBaseEditor& aFrame) {
  // An unsaved new file has no folder of its own, so an empty folder is passed.
  const QString folder = aFrame.IsUnsavedNewFile() ? QString() : aFrame.GetFolderNameOnly();
  return tesselo::ResolveFileAtCaret(aFrame.GetFileNameAtCaret().toStdString(),
                                     folder.toStdString());
}

}  // namespace

void TfraBaseEditor::OpenFileByName(const QString& aFileName) {
  // Without a main window nothing opens; the read-only flag is taken from the file itself.
  if (TsApp().MainFormWindow()) {
    TsApp().GetCodeEditorsMgr().OpenFile(
        aFileName, tesselo::IsReadOnlyFile(aFileName.toStdString()), true, nullptr);
  }
}

void TfraBaseEditor::OpenFileAtCursor() {
  const QString name = GetFileNameAtCaret();
  // A blank name returns quietly, with no notice.
  if (name.trimmed().isEmpty()) {
    return;
  }
  const tesselo::TCaretFile file = ResolveCaretFile(*this);
  const QString path = QString::fromStdString(file.Path);
  // Notices are HTML, so the name is escaped before it goes into one.
  const QString shown = name.toHtmlEscaped();
  switch (file.Kind) {
    case tesselo::TCaretFileKind::File:
      OpenFileByName(path);
      return;
    case tesselo::TCaretFileKind::Folder:
      Notice(QStringLiteral("<b>%1</b> is a folder. This command opens files.").arg(shown));
      return;
    case tesselo::TCaretFileKind::None:
      Notice(QStringLiteral("Save this document first: <b>%1</b> is looked for next to it.")
                 .arg(shown));
      return;
    case tesselo::TCaretFileKind::Remote:
      Notice(QStringLiteral("This command opens <b>existing local files</b> only.<br><br>") +
                 QStringLiteral(
                     "To open a remote file, use web preview window's <b>\"Files\" sidebar</b>."),
             300);
      return;
    case tesselo::TCaretFileKind::Missing:
      // Creation is offered only inside the page's folder, and only when both this editor and the
      // new file have a language; each other case gets a notice.
      if (!file.InsideDocFolder) {
        Notice(QStringLiteral("<b>%1</b> does not exist. New files are created only inside the "
                              "page's folder.")
                   .arg(shown));
        return;
      }
      // For example, a missing image file has no language and only gets the notice.
      if (GetLangType() == TNuLangType::ltUndefined ||
          LangOfFileName(path) == TNuLangType::ltUndefined) {
        Notice(QStringLiteral("<b>%1</b> does not exist.").arg(shown));
        return;
      }
      // A yes answer goes through CreateNewFileUsingFileNameAtCursor, which resolves the caret's
      // file again and repeats every check.
      if (AskYesNo(QStringLiteral("The file \"%1\" does not exist.\n\nCreate it?").arg(path))) {
        CreateNewFileUsingFileNameAtCursor();
      }
      return;
  }
}

// Reached from the context menu without a question, so it repeats the checks OpenFileAtCursor
// makes and stops quietly where those would show a notice (apart from the outside-folder one).
void TfraBaseEditor::CreateNewFileUsingFileNameAtCursor() {
  if (GetLangType() == TNuLangType::ltUndefined) {
    return;
  }
  const tesselo::TCaretFile file = ResolveCaretFile(*this);
  if (file.Kind != tesselo::TCaretFileKind::Missing) {
    return;
  }
  const QString path = QString::fromStdString(file.Path);
  if (!file.InsideDocFolder) {
    Notice(QStringLiteral("New files are created only inside the page's folder; <b>%1</b> is "
                          "outside it.")
               .arg(path.toHtmlEscaped()));
    return;
  }
  // The new file's own name decides its language: a style sheet named in a page is CSS.
  const TNuLangType lang = LangOfFileName(path);
  if (lang == TNuLangType::ltUndefined || !TsApp().MainFormWindow()) {
    return;
  }
  // Its folder may not exist yet; it is inside the page's folder, so it may be made.
  QDir().mkpath(QFileInfo(path).absolutePath());
  TsApp().GetCodeEditorsMgr().CreateNewFile(lang, {}, TTemplateMgr::GetDefaultTemplateFile(lang),
                                            path, {}, true, lang == TNuLangType::ltHtml);
}

QMenu* TfraBaseEditor::CreateEditorContextMenu() {
  auto* menu = new QMenu(this);
  using E = TnuCodeEditor;
  // Start and end are compared in bytes; any difference means a non-empty selection.
  const bool hasSelection =
      FEditor->Send(E::SCI_GETSELECTIONSTART) != FEditor->Send(E::SCI_GETSELECTIONEND);
  // Each enabled state is read from Scintilla when the menu is built, and a new menu is built for
  // each popup.
  menu->addAction(QStringLiteral("&Undo"), this, [this] { FEditor->Send(E::SCI_UNDO); })
      ->setEnabled(FEditor->Send(E::SCI_CANUNDO) != 0);
  menu->addAction(QStringLiteral("&Redo"), this, [this] { FEditor->Send(E::SCI_REDO); })
      ->setEnabled(FEditor->Send(E::SCI_CANREDO) != 0);
  menu->addSeparator();
  menu->addAction(QStringLiteral("Cu&t"), this, [this] { FEditor->Send(E::SCI_CUT); })
      ->setEnabled(hasSelection);
  menu->addAction(QStringLiteral("&Copy"), this, [this] { FEditor->Send(E::SCI_COPY); })
      ->setEnabled(hasSelection);
  menu->addAction(QStringLiteral("&Paste"), this, [this] { FEditor->Send(E::SCI_PASTE); })
      ->setEnabled(FEditor->Send(E::SCI_CANPASTE) != 0);
  menu->addAction(QStringLiteral("Select &All"), this, [this] { FEditor->Send(E::SCI_SELECTALL); });
  menu->addSeparator();

  const QString name = GetFileNameAtCaret();
  const tesselo::TCaretFile file = ResolveCaretFile(*this);
  QAction* open =
      menu->addAction(QStringLiteral("&Open File At Cursor"), this, [this] { OpenFileAtCursor(); });
  open->setObjectName(QStringLiteral("actOpenFileAtCursor"));
  // Open appears only for an existing file, captioned with the name from CaretFileCaptionName.
  open->setVisible(file.Kind == tesselo::TCaretFileKind::File);
  if (open->isVisible()) {
    open->setText(QStringLiteral("Open File: ") +
                  QString::fromStdString(tesselo::CaretFileCaptionName(name.toStdString())));
  }
  QAction* create = menu->addAction(QStringLiteral("Create New File Using Filename At Cursor"),
                                    this, [this] { CreateNewFileUsingFileNameAtCursor(); });
  create->setObjectName(QStringLiteral("actCreateFileAtCursor"));
  // Create appears under the same conditions in which OpenFileAtCursor would offer creation.
  create->setVisible(file.Kind == tesselo::TCaretFileKind::Missing && file.InsideDocFolder &&
                     GetLangType() != TNuLangType::ltUndefined);
  if (create->isVisible()) {
    create->setText(QStringLiteral("Create File: ") +
                    QString::fromStdString(tesselo::ExtractFileName(file.Path)));
  }
  menu->addSeparator();
  QAction* numbers =
      menu->addAction(QStringLiteral("Show &Line Numbers"), this, [this] { ToggleLineNumbers(); });
  numbers->setObjectName(QStringLiteral("actToggleLineNumbers"));
  numbers->setCheckable(true);
  // The check mark comes from the margin's width.
  numbers->setChecked(LineNumbersShown());
  return menu;
}

void TfraBaseEditor::ShowEditorContextMenu(const QPoint& aGlobalPos) {
  QMenu* menu = CreateEditorContextMenu();
  // A new menu is made per popup and popup returns at once, so WA_DeleteOnClose frees it when it
  // closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(aGlobalPos);
}

// --- selection wrapping ----------------------------------------------------------------------

bool TfraBaseEditor::MarkupAllowsWrapping(long aStartChar, long aEndChar,
                                          const QString& aPrefix) const {
  // Only HTML with a prefix starting "<" is checked against the markup; anything else may always
  // be wrapped.
  if (GetLangType() != TNuLangType::ltHtml || !aPrefix.startsWith(QLatin1Char('<'))) {
    return true;
  }
  // The check runs on the UTF-8 text, so both character positions are converted to byte offsets.
  const QByteArray text = FEditor->GetTextUtf8();
  const auto start = static_cast<std::size_t>(FEditor->CharPosToBytePos(aStartChar));
  const auto end = static_cast<std::size_t>(FEditor->CharPosToBytePos(aEndChar));
  switch (tesselo::CheckMarkupSelection(
      std::string_view(text.constData(), static_cast<std::size_t>(text.size())), start, end)) {
    case tesselo::TMarkupSelection::Wrappable:
      return true;
    case tesselo::TMarkupSelection::InsideTag:
      Notice(
          QStringLiteral("The selection begins or ends inside a tag or script.<br>Select text "
                         "between tags and try again."));
      return false;
    case tesselo::TMarkupSelection::CrossesElements:
      Notice(
          QStringLiteral("The selection holds only part of an element.<br>Select whole "
                         "elements, or text inside one element, and try again."));
      return false;
  }
  // Reached only with a value outside the three cases above.
  return false;
}

bool TfraBaseEditor::SurroundSelectionWith(const QString& aPrefix, const QString& aPostfix,
                                           bool aAllowEmptySel) {
  const long start = FEditor->GetSelectionStart_Char();
  const long end = FEditor->GetSelectionEnd_Char();
  // An empty selection (unless allowed), a read-only editor or a refused markup check returns
  // false without any change.
  if ((start == end && !aAllowEmptySel) || FEditor->IsReadOnly() ||
      !MarkupAllowsWrapping(start, end, aPrefix)) {
    return false;
  }
  const QString selected = FEditor->GetTextRange_CharPos(start, end);
  ReplaceCharsAsOneStep(*FEditor, start, end, aPrefix + selected + aPostfix);
  // Counts are in code points, like the editor's character positions. For example, "hello" at
  // 10..15 wrapped in "<b>"/"</b>" gives inner = 13, and 13..18 is selected, so the original text
  // stays selected.
  const long inner = start + CodePoints(aPrefix);
  FEditor->SetSel_CharPos(inner, inner + CodePoints(selected), true);
  return true;
}

bool TfraBaseEditor::IsSelectionSurroundedBy(const QString& aPrefix, const QString& aPostfix,
                                             bool aCaseSensitive) const {
  if (aPrefix.isEmpty() && aPostfix.isEmpty()) {
    return false;
  }
  const Qt::CaseSensitivity cs = aCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  // Compares the text just outside the selection, the prefix's length before it and the postfix's
  // length after it.
  return FEditor->GetTextBeforeSelection_Char(CodePoints(aPrefix)).compare(aPrefix, cs) == 0 &&
         FEditor->GetTextAfterSelection_Char(CodePoints(aPostfix)).compare(aPostfix, cs) == 0;
}

bool TfraBaseEditor::RemoveSurroundings(const QString& aPrefix, const QString& aPostfix,
                                        bool aCaseSensitive) {
  if (!IsSelectionSurroundedBy(aPrefix, aPostfix, aCaseSensitive)) {
    Notice(QStringLiteral("There is no <b>%1</b> &hellip; <b>%2</b> around the selection to "
                          "remove.")
               .arg(aPrefix.toHtmlEscaped(), aPostfix.toHtmlEscaped()));
    return false;
  }
  const long start = FEditor->GetSelectionStart_Char();
  const long end = FEditor->GetSelectionEnd_Char();
  if (FEditor->IsReadOnly() || !MarkupAllowsWrapping(start, end, aPrefix)) {
    return false;
  }
  // For example, "<b>hello</b>" with "hello" selected at 13..18 gives outerStart 10; characters
  // 10..22 become "hello", and 10..15 is selected.
  const long outerStart = start - CodePoints(aPrefix);
  const QString selected = FEditor->GetTextRange_CharPos(start, end);
  ReplaceCharsAsOneStep(*FEditor, outerStart, end + CodePoints(aPostfix), selected);
  FEditor->SetSel_CharPos(outerStart, outerStart + CodePoints(selected), true);
  return true;
}

// --- floating toolbar ------------------------------------------------------------------------

TfrmBaseFloatingToolbar* TfraBaseEditor::FloatingToolbar() const {
  return FFloatingToolbar.data();
}

bool TfraBaseEditor::CanShowFloatingToolbar() const {
  // Requires the feature flag, a visible frame and a non-empty selection.
  return FEnableFloatingToolbar && isVisible() &&
         FEditor->Send(TnuCodeEditor::SCI_GETSELECTIONSTART) !=
             FEditor->Send(TnuCodeEditor::SCI_GETSELECTIONEND);
}

void TfraBaseEditor::QueueFloatingToolbarUpdate() {
  // Runs later through the delayed queue; QPointer skips the update if the frame was destroyed
  // before then.
  PostDelayedProc(
      [self = QPointer<TfraBaseEditor>(this)] {
        if (self) {
          self->UpdateFloatingToolbar();
        }
      },
      QStringLiteral("TfraBaseEditor.UpdateFloatingToolbar"));
}

void TfraBaseEditor::UpdateFloatingToolbar() {
  if (!CanShowFloatingToolbar()) {
    if (FFloatingToolbar) {
      FFloatingToolbar->hide();
    }
    return;
  }
  if (!FFloatingToolbar) {
    FFloatingToolbar = CreateFloatingToolbar();
    // When creation yields nothing, no toolbar is shown.
    if (!FFloatingToolbar) {
      return;
    }
  }
  // Just above the selection's start, its lower end.
  using E = TnuCodeEditor;
  const long start = FEditor->Send(E::SCI_GETSELECTIONSTART);
  const QPoint point(static_cast<int>(FEditor->Send(E::SCI_POINTXFROMPOSITION, 0, start)),
                     static_cast<int>(FEditor->Send(E::SCI_POINTYFROMPOSITION, 0, start)));
  const QPoint screen = FEditor->viewport()->mapToGlobal(point);
  // The toolbar's bottom edge sits one pixel above the point Scintilla gives for the selection's
  // start.
  const QPoint target(screen.x(), screen.y() - FFloatingToolbar->height() - 1);
  // Moved and shown only when needed, so repeated updates leave an unchanged toolbar alone.
  if (FFloatingToolbar->pos() != target) {
    FFloatingToolbar->move(target);
  }
  FFloatingToolbar->UpdateActions();
  if (!FFloatingToolbar->isVisible()) {
    FFloatingToolbar->show();
  }
}

// --- animations ------------------------------------------------------------------------------

void TfraBaseEditor::AnimatedShowEditorCursorPosFromMousePos(int aDuration) {
  AnimatedShowEditorCursorPosFromPos(QCursor::pos(), aDuration);
}

void TfraBaseEditor::AnimatedShowEditorCursorPosFromPos(const QPoint& aSrcPt, int aDuration) {
  // Nothing is animated for a hidden editor.
  if (!FEditor->isVisible()) {
    return;
  }
  // 30 pixels wide around the caret, as high as its line.
  const QPoint top = FEditor->GetCurrentPoint_LineTop(true);
  // Centred on the caret's x: 15 pixels to each side.
  const QRect caret(top.x() - 15, top.y(), 30, FEditor->GetCurrentLinePixelHeight());
  // The animation grows from a 2 by 2 rectangle at the source point to the caret's rectangle.
  TfrmAnimation::Animate(QRect(aSrcPt, QSize(2, 2)), caret, aDuration);
}
