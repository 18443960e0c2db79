// Beautify: the script environment formats the editor's text with the published beautifier of
// its language, and the result replaces the text as one step the user can undo.
#include <QPointer>

#include "controls/floating_notice.h"
#include "editors/code_editor.h"
#include "editors/editor_frame.h"
#include "jsenv/js_env.h"
#include "jsenv/js_env_scripts.h"

void TfraBaseEditor::FormatSourceCode() {
  IJsEnv& env = TfrmJsEnv::Inst();
  const QString valueId = env.GenerateUniqueString();
  const QString source = GetEditorText();
  const QString script = BeautifyScript(BeautifierFunctionName(), source, valueId);
  QPointer<TfraBaseEditor> self(this);
  env.ExecJsAndHandleReturnValue(script, valueId, [self, source](const QString& aFormatted) {
    // The answer describes the text as it was asked about: an edit made meanwhile wins.
    if (!self || self->FClosingWindow || self->GetEditorText() != source || aFormatted == source) {
      return;
    }
    self->ReplaceWholeText(aFormatted);
  });
  TFloatingNotice::Show(
      QStringLiteral("Source code's beautified. If you need, press [Ctrl + Z] to undo."), 500, 120,
      3000);
}

void TfraBaseEditor::ReplaceWholeText(const QString& aText) {
  const QByteArray bytes = aText.toUtf8();
  FEditor->Send(TnuCodeEditor::SCI_BEGINUNDOACTION);
  FEditor->Send(TnuCodeEditor::SCI_TARGETWHOLEDOCUMENT);
  FEditor->SendScintilla(TnuCodeEditor::SCI_REPLACETARGET, static_cast<uintptr_t>(bytes.size()),
                         bytes.constData());
  FEditor->Send(TnuCodeEditor::SCI_ENDUNDOACTION);
  FEditor->Send(TnuCodeEditor::SCI_SETSCROLLWIDTH, 1);
}
