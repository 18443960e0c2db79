// The frame's side of its document (TTextDocument): the ICodeEditor operations on names, loading
// (whole, or in light mode for big files), saving and closing, and the notices the document's
// events bring up (changed or deleted by another program, read-only).
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QVBoxLayout>

#include "controls/msg_pane.h"
#include "core/parsers/token.h"
#include "core/text/display_lines.h"
#include "editors/code_editor.h"
#include "editors/document_journal.h"
#include "editors/document_prompts.h"
#include "editors/editor_frame.h"
#include "editors/lang_proc.h"
#include "editors/light_mode_loader.h"
#include "editors/text_document.h"
#include "shell/delay_queue.h"
#include "shell/message_boxes.h"
#include "shell/msg_hub.h"

const QString TfraBaseEditor::kReloadPaneText =
    QStringLiteral("    File has been changed outside of Tesselo, click here to reload it.");
const QString TfraBaseEditor::kReloadWarning = QStringLiteral(
    "Warning! You have unsaved changes and it'll be abandoned!\n\nStill reload file content?");
const QString TfraBaseEditor::kFileGonePaneText = QStringLiteral(
    "    File has been deleted outside of Tesselo; its text is only here now. Click here to "
    "save it again.");
const QString TfraBaseEditor::kReadOnlyPaneText =
    QStringLiteral("    This file is opened read-only, so what you type is ignored.");

// Each document signal is wired to one frame handler, and a reload asked for by the document ends
// in the same ReloadFromDisk as a click on the reload pane. Qt adds a new connection on every
// call, so calling this twice would run each handler twice.
void TfraBaseEditor::WireDocument() {
  connect(FDocument, &TTextDocument::fileNameChanged, this,
          &TfraBaseEditor::OnDocumentFileNameChanged);
  connect(FDocument, &TTextDocument::saved, this, &TfraBaseEditor::OnDocumentSaved);
  connect(FDocument, &TTextDocument::changedOnDisk, this, &TfraBaseEditor::ShowReloadPane);
  connect(FDocument, &TTextDocument::goneFromDiskChanged, this,
          &TfraBaseEditor::OnDocumentGoneFromDisk);
  connect(FDocument, &TTextDocument::reloadRequested, this, &TfraBaseEditor::ReloadFromDisk);
}

// --- names -----------------------------------------------------------------------------------

QString TfraBaseEditor::GetFileName() const {
  // All the name accessors from here down to Journal pass straight to the document, which holds
  // the file name, URL and modified state.
  return FDocument->FileName();
}

QString TfraBaseEditor::GetRemoteUrl() const {
  return FDocument->RemoteUrl();
}

void TfraBaseEditor::SetRemoteUrl(const QString& aUrl) {
  FDocument->SetRemoteUrl(aUrl);
}

bool TfraBaseEditor::IsUnsavedNewFile() const {
  return FDocument->IsUnsavedNewFile();
}

bool TfraBaseEditor::GetIsModified() const {
  return FDocument->IsModified();
}

QString TfraBaseEditor::GetFileNameOrUrl() const {
  return FDocument->FileNameOrUrl();
}

QString TfraBaseEditor::GetFileNameOnly() const {
  return FDocument->FileNameOnly();
}

QString TfraBaseEditor::GetFileNameExt() const {
  return FDocument->FileNameExt();
}

QString TfraBaseEditor::GetFolderNameOnly() const {
  return FDocument->FolderName();
}

QString TfraBaseEditor::GetFileNameAsUri(bool aPercentEncode) const {
  return FDocument->FileNameAsUri(aPercentEncode);
}

bool TfraBaseEditor::IsLocalFile() const {
  return FDocument->IsLocalFile();
}

bool TfraBaseEditor::IsEditingFileOrUrl(const QString& aFileOrUrl) const {
  return FDocument->IsEditingFileOrUrl(aFileOrUrl);
}

TDocumentJournal* TfraBaseEditor::Journal() const {
  return FDocument->Journal();
}

void TfraBaseEditor::OnDocumentFileNameChanged() {
  // A new name can mean a new extension, so the language processing of the editor is chosen again
  // before FileNameChanged tells the rest of the frame.
  TLangProcMgr::Inst().ProcessEditor(*FEditor, GetFileNameExt());
  FileNameChanged();
}

// --- loading ---------------------------------------------------------------------------------

bool TfraBaseEditor::LoadFromFile(const QString& aFile, bool aIsTemplateFile, bool aReadOnly) {
  return LoadFile(aFile, aIsTemplateFile, aReadOnly, false);
}

bool TfraBaseEditor::LoadFile(const QString& aFile, bool aIsTemplateFile, bool aReadOnly,
                              bool aIsReload) {
  // Three ends: a path that is not a file gives false; a big file or one with a very long line
  // opens in light mode and gives true; any other file that can be read is loaded whole and gives
  // true.
  const QFileInfo info(aFile);
  if (!info.isFile()) {
    return false;
  }
  const std::int64_t lightModeBytes = TLightModeLoader::FileBytesSetting();
  // Size is checked before reading, so a file at or above the setting is never read whole here.
  // Template files skip both light-mode checks and always load whole.
  if (!aIsTemplateFile && info.size() >= lightModeBytes) {
    LoadInLightMode(aFile, aReadOnly,
                    QStringLiteral("is %1, so it is open in light mode (files from %2 on)")
                        .arg(TLightModeLoader::MegaBytesText(info.size()),
                             TLightModeLoader::MegaBytesText(lightModeBytes)));
    return true;
  }
  std::string bytes;
  // A read that fails gives false before light mode is left or the document is touched by
  // LoadFileBytes.
  if (!FDocument->ReadFile(aFile, bytes)) {
    return false;
  }
  // A smaller file with a very long line costs the editor as much to show.
  if (const std::size_t longest = tesselo::LongestLineBytes(bytes);
      !aIsTemplateFile && longest > TLightModeLoader::kLongestLineBytes) {
    LoadInLightMode(aFile, aReadOnly,
                    QStringLiteral("has a line of %1, so it is open in light mode (lines over "
                                   "%2)")
                        .arg(TLightModeLoader::MegaBytesText(static_cast<qint64>(longest)),
                             TLightModeLoader::MegaBytesText(TLightModeLoader::kLongestLineBytes)));
    return true;
  }
  // A frame that showed an earlier file in light mode goes back to the full editor before the new
  // text arrives.
  LeaveLightMode();
  FDocument->LoadFileBytes(bytes, aFile, aIsTemplateFile, aReadOnly, aIsReload);
  // An empty file is not parsed. Otherwise the parse is posted to run after the load returns, and
  // the QPointer and FClosingWindow checks drop it if the frame is gone or closing by then.
  if (!bytes.empty()) {
    PostDelayedProc(
        [self = QPointer<TfraBaseEditor>(this)] {
          if (self && !self->FClosingWindow) {
            self->StartIdleParse();  // the JavaScript frame asks for its outline first
          }
        },
        QStringLiteral("TfraBaseEditor.ParseLoadedFile"));
  }
  // Templates are kept out of the file history, and a reload adds its file again.
  if (!aIsTemplateFile) {
    AddFileToHistory(aFile);
  }
  RefreshLabels();
  return true;
}

void TfraBaseEditor::LoadTemplateContent(const QString& aFileName) {
  LoadFromFile(aFileName, true, false);
}

// --- saving and closing ----------------------------------------------------------------------

bool TfraBaseEditor::SaveToFile(const QString& aFile) {
  // The save methods give true only for the Saved outcome; any other outcome gives false.
  return FDocument->SaveTo(aFile) == TTextDocument::TSaveOutcome::Saved;
}

bool TfraBaseEditor::Save(bool aForceSave) {
  return FDocument->Save(aForceSave) == TTextDocument::TSaveOutcome::Saved;
}

bool TfraBaseEditor::SaveAsUsingDlg() {
  return FDocument->SaveAs() == TTextDocument::TSaveOutcome::Saved;
}

void TfraBaseEditor::OnDocumentSaved(const QString& aOldName, const QString& aNewName) {
  if (FParsedSrcTree) {
    // Tokens view their file name; the renamed file's name is kept alive with the tree.
    FSavedFileNames.push_back(aNewName.toStdString());
    const std::string_view newName = FSavedFileNames.back();
    FParsedSrcTree->RenameFile(aOldName.toStdString(), newName);
  }
  // Labels and actions are refreshed before codeEditorSaved goes out, so its listeners find the
  // frame already showing the new name.
  AddFileToHistory(aNewName);
  RefreshLabels();
  RefreshActions();
  emit TMsgHub::Inst().codeEditorSaved(this, aNewName);
}

bool TfraBaseEditor::AskToClose() {
  return FDocument->AskToClose();
}

void TfraBaseEditor::PrepareToClose() {
  // This runs once. FClosingWindow is set first, so the delayed parse and a late beautifier answer
  // see it and do nothing. Parses and light-mode loading stop before the document closes.
  if (FClosingWindow) {
    return;
  }
  FClosingWindow = true;
  FParses->Stop();
  FLightMode->Stop();
  FDocument->Close();
  emit TMsgHub::Inst().codeEditorBeforeClose(this, GetFileName());
}

// --- notices of changes by other programs ----------------------------------------------------

TMsgPane* TfraBaseEditor::ShowMsgPane(TMsgPane*& aSlot, const QString& aText) {
  // A slot that already holds a pane gives null, so a repeated event neither stacks a second pane
  // nor connects its click handler again. Callers connect only on a non-null result.
  if (aSlot) {
    return nullptr;
  }
  aSlot = new TMsgPane(aText, this);
  // The frame's layout must be a QVBoxLayout; the pane goes in at index 1, just below the first
  // widget.
  static_cast<QVBoxLayout*>(layout())->insertWidget(1, aSlot);
  // The lambda keeps the address of the member that holds the pane, so closing the pane clears
  // that member. The connection's context is this, so the address is used only while the frame
  // exists.
  TMsgPane** slot = &aSlot;
  connect(aSlot, &TMsgPane::closed, this, [slot] {
    if (*slot) {
      (*slot)->deleteLater();
      *slot = nullptr;
    }
  });
  return aSlot;
}

void TfraBaseEditor::ShowReloadPane() {
  if (TMsgPane* pane = ShowMsgPane(FMsgPaneReloadFileContent, kReloadPaneText)) {
    connect(pane, &TMsgPane::clicked, this, &TfraBaseEditor::MsgPaneClick_ReloadFileContent);
  }
}

void TfraBaseEditor::OnDocumentGoneFromDisk(bool aGone) {
  // The file is back on disk, so its notice goes; a reload pane is not brought back here.
  if (!aGone) {
    if (FMsgPaneFileGone) {
      FMsgPaneFileGone->deleteLater();
      FMsgPaneFileGone = nullptr;
    }
    return;
  }
  // For a deleted file, the reload pane goes first and the deleted-file pane comes after, with a
  // click that saves the text to the same name.
  CloseReloadPane();  // there is nothing to reload
  if (TMsgPane* pane = ShowMsgPane(FMsgPaneFileGone, kFileGonePaneText)) {
    connect(pane, &TMsgPane::clicked, this, [this] { Save(false); });
  }
  RefreshActions();
  // The text is now the only copy: the tab shows it unsaved.
  emit TMsgHub::Inst().codeEditorModified(this, GetFileName());
}

void TfraBaseEditor::ShowReadOnlyNotice() {
  ShowMsgPane(FMsgPaneReadOnly, kReadOnlyPaneText);
}

void TfraBaseEditor::CloseReloadPane() {
  if (FMsgPaneReloadFileContent) {
    FMsgPaneReloadFileContent->deleteLater();
    FMsgPaneReloadFileContent = nullptr;
  }
}

void TfraBaseEditor::MsgPaneClick_ReloadFileContent() {
  // Unsaved edits would be lost, so they need an explicit OK; Escape counts as Cancel.
  if (GetIsModified()) {
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), kReloadWarning,
                    QMessageBox::Ok | QMessageBox::Cancel, MessageBoxOwner());
    box.setEscapeButton(QMessageBox::Cancel);
    if (box.exec() != QMessageBox::Ok) {
      return;
    }
  }
  // The reload runs later from the delay queue, after the click has been handled; the QPointer
  // drops it if the frame was destroyed meanwhile.
  PostDelayedProc(
      [self = QPointer<TfraBaseEditor>(this)] {
        if (self) {
          self->ReloadFromDisk();
        }
      },
      QStringLiteral("TfraBaseEditor.ReloadFileContent"));
}

void TfraBaseEditor::ReloadFromDisk() {
  // The first visible line and the read-only state are taken before loading, then used again, so
  // the reloaded text keeps its mode and scroll position. LoadFile gets aIsReload true.
  const long firstLine = FEditor->Send(TnuCodeEditor::SCI_GETFIRSTVISIBLELINE);
  const bool readOnly = FEditor->IsReadOnly();
  LoadFile(GetFileName(), false, readOnly, true);
  // The stamp is recorded after the load, so it describes the file as it was just read.
  FDocument->RecordFileStamp();
  FEditor->Send(TnuCodeEditor::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(firstLine));
  CloseReloadPane();
  RefreshActions();
  // The text changed under the document and it is clean now: the tab drops its "* " and pages
  // that include this file parse again.
  emit TMsgHub::Inst().codeEditorModified(this, GetFileName());
}
