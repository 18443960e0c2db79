// Light mode in the frame: a file of at least the size set in the settings (or with a very long
// line) opens without colouring, wrapping, background parse or preview. TLightModeLoader reads
// it; the frame shows the progress and then a strip that says what is left out and offers the
// preview anyway.
#include <QInputDialog>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/settings/parse_limit.h"
#include "core/settings/settings_lock.h"
#include "editors/code_editor.h"
#include "editors/editor_frame.h"
#include "editors/lang_proc.h"
#include "editors/light_mode_bar.h"
#include "editors/light_mode_loader.h"
#include "shell/editor_interfaces.h"
#include "shell/message_boxes.h"
#include "shell/ts_app.h"

bool TfraBaseEditor::IsLightMode() const {
  return FLightMode->IsActive();
}

bool TfraBaseEditor::IsLoadingInLightMode() const {
  return FLightMode->IsLoading();
}

// Reported by the loader; when true, OnLightModeLoaded adds a sentence saying the file cannot be
// edited here.
bool TfraBaseEditor::LightModeLinesBroken() const {
  return FLightMode->LinesBroken();
}

// Signals the loader emits before these connections exist reach no slot, so this has to run before
// the first Load.
void TfraBaseEditor::WireLightMode() {
  connect(FLightMode, &TLightModeLoader::progress, this,
          [this](const QString& aText, int aPercent) {
            // The strip is only made in LoadInLightMode, so it can still be null when progress
            // arrives.
            if (FLightModeBar) {
              FLightModeBar->ShowProgress(aText, aPercent);
            }
          });
  connect(FLightMode, &TLightModeLoader::failed, this, [this](const QString& aError) {
    // A failure is shown twice: in the strip, with the preview offer off, and in an error box that
    // names the full path.
    FLightModeBar->ShowNotice(
        QStringLiteral("%1 could not be read: %2").arg(GetFileNameOnly(), aError), false);
    ShowErrorBox(
        QStringLiteral("The file \"%1\" could not be read: %2").arg(GetFileName(), aError));
  });
  connect(FLightMode, &TLightModeLoader::finished, this, &TfraBaseEditor::OnLightModeLoaded);
}

// The queued parse and the earlier results go first, so no tree or node list of the previous text
// stays beside a file that is not parsed while light mode lasts.
void TfraBaseEditor::LoadInLightMode(const QString& aFile, bool aReadOnly, const QString& aReason) {
  FParses->DropPending();
  ClearParseResults();
  // The strip is made once and kept, so its two signals are connected once; index 1 puts it below
  // the first item of the frame's vertical layout.
  if (!FLightModeBar) {
    FLightModeBar = new TLightModeBar(this);
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, FLightModeBar);
    connect(FLightModeBar, &TLightModeBar::previewRequested, this,
            &TfraBaseEditor::ShowPreviewInLightMode);
    connect(FLightModeBar, &TLightModeBar::limitChangeRequested, this,
            &TfraBaseEditor::ChangeLightModeLimit);
  }
  FLightModeBar->show();
  FLightMode->Load(aFile, aReadOnly, aReason);
  ApplyLightModeLook();  // after the name, which set the language's colouring
}

// The null lexer stops new colouring, and clearing the document style removes the colouring
// already on the text; the wrap button is unchecked to match.
void TfraBaseEditor::ApplyLightModeLook() {
  FEditor->SetLexer(TnuCodeEditor::SCLEX_NULL);
  FEditor->Send(TnuCodeEditor::SCI_CLEARDOCUMENTSTYLE);
  FEditor->Send(TnuCodeEditor::SCI_SETWRAPMODE, TnuCodeEditor::SC_WRAP_NONE);
  FBtnWrap->setChecked(false);
}

// The notice is the short file name, the loader's reason and what is left out, plus a sentence
// with kLineBytes when lines were broken; only HTML files are offered the preview.
void TfraBaseEditor::OnLightModeLoaded() {
  AddFileToHistory(GetFileName());
  QString notice = QStringLiteral("%1 %2: no colouring, wrapping, navigation or live preview.")
                       .arg(GetFileNameOnly(), FLightMode->Reason());
  if (FLightMode->LinesBroken()) {
    notice += QStringLiteral(
                  " Lines longer than %1 bytes are shown in pieces, so it cannot be edited "
                  "here.")
                  .arg(TLightModeLoader::kLineBytes);
  }
  FLightModeBar->ShowNotice(notice, GetLangType() == TNuLangType::ltHtml);
  RefreshLabels();
  RefreshActions();
}

// Does nothing unless light mode is on. Afterwards wrapping is always word wrap, whatever it was
// before.
void TfraBaseEditor::LeaveLightMode() {
  if (!FLightMode->IsActive()) {
    return;
  }
  FLightMode->Leave();
  if (FLightModeBar) {
    FLightModeBar->hide();
  }
  // The language's colouring and the usual wrapping come back.
  TLangProcMgr::Inst().ProcessEditor(*FEditor, GetFileNameExt());
  FEditor->Send(TnuCodeEditor::SCI_SETWRAPMODE, TnuCodeEditor::SC_WRAP_WORD);
  FBtnWrap->setChecked(true);
}

void TfraBaseEditor::ShowPreviewInLightMode() {
  if (auto* mainForm = dynamic_cast<IMainForm*>(TsApp().MainFormWindow())) {
    mainForm->EnsureWebPreviewVisibleForCodeEditor(this);
  }
}

// Asked in MB, kept in bytes. The default is the setting shifted down 20 bits but at least 1:
// 5242880 bytes shows 5, 300 KB shows 1.
bool AskLightModeFileBytes(QWidget* aParent) {
  bool ok = false;
  const int megaBytes = QInputDialog::getInt(
      aParent, QStringLiteral("Light mode"),
      QStringLiteral("Files of this size or more open in light mode: without colouring, "
                     "wrapping, navigation or live preview.\n\nSize in MB:"),
      static_cast<int>(std::max<std::int64_t>(1, TLightModeLoader::FileBytesSetting() >> 20)), 1,
      1 << 20, 1, &ok);
  if (!ok) {
    return false;
  }
  try {
    TTsApp& app = TsApp();
    // The lock holds while the value is written and is released at scope end, also on a throw. The
    // count is widened before the shift: 1048576 MB is 2^40 bytes, beyond int.
    const tesselo::TSettingsLock lock(app.SettingsLockFileName().toStdString());
    app.AppSettings().ForceValue(tesselo::kKeyLightModeFileBytes, std::int64_t{megaBytes} << 20);
  } catch (const std::exception& e) {
    ShowErrorBox(QStringLiteral("The light mode size could not be kept in the settings: %1")
                     .arg(QString::fromUtf8(e.what())));
    return false;
  }
  return true;
}

// The answer is not used here; this frame's mode stays as it is.
void TfraBaseEditor::ChangeLightModeLimit() {
  AskLightModeFileBytes(this);
}
