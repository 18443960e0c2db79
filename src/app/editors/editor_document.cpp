// The document of an editor frame: file names, loading with charset detection, saving in the
// document's own encoding, the close prompt, and noticing changes made by other programs.
#include <QApplication>
#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <system_error>

#include "controls/msg_pane.h"
#include "core/files/atomic_write.h"
#include "core/files/mapped_file.h"
#include "core/files/path_utils.h"
#include "core/files/url_utils.h"
#include "core/parsers/token.h"
#include "core/settings/app_settings.h"
#include "core/settings/settings_lock.h"
#include "editors/code_editor.h"
#include "editors/document_journal.h"
#include "editors/editor_frame.h"
#include "editors/lang_proc.h"
#include "shell/delay_queue.h"
#include "shell/global_msgs.h"
#include "shell/message_boxes.h"
#include "shell/ts_app.h"

const QString TfraBaseEditor::kReloadPaneText =
    QStringLiteral("    File has been changed outside of Tesselo, click here to reload it.");
const QString TfraBaseEditor::kReloadWarning = QStringLiteral(
    "Warning! You have unsaved changes and it'll be abandoned!\n\nStill reload file content?");
const QString TfraBaseEditor::kFileGonePaneText = QStringLiteral(
    "    File has been deleted outside of Tesselo; its text is only here now. Click here to "
    "save it again.");
const QString TfraBaseEditor::kReadOnlyPaneText =
    QStringLiteral("    This file is opened read-only, so what you type is ignored.");

namespace {

std::string Std(const QString& aText) {
  return aText.toStdString();
}
QString Qs(const std::string& aText) {
  return QString::fromStdString(aText);
}

// A document's own file address, as opposed to one it was downloaded from. New documents have a
// name without a folder, whose address is "file:" plus the name.
bool IsFileUrlText(const QString& aUrl) {
  return aUrl.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive);
}

// The line-break style of a loaded text: that of its first line break; new files use the
// platform's.
int EolModeOf(const QByteArray& aText) {
  const qsizetype lf = aText.indexOf('\n');
  const qsizetype cr = aText.indexOf('\r');
  if (cr >= 0 && (lf < 0 || cr < lf)) {
    return cr + 1 < aText.size() && aText[cr + 1] == '\n' ? TnuCodeEditor::SC_EOL_CRLF
                                                          : TnuCodeEditor::SC_EOL_CR;
  }
  if (lf >= 0) {
    return TnuCodeEditor::SC_EOL_LF;
  }
#if defined(Q_OS_WIN)
  return TnuCodeEditor::SC_EOL_CRLF;
#else
  return TnuCodeEditor::SC_EOL_LF;
#endif
}

}  // namespace

// --- names -----------------------------------------------------------------------------------

bool TfraBaseEditor::IsUnsavedNewFile() const {
  return !tesselo::HasPathRoot(Std(FFileName));
}

bool TfraBaseEditor::CanSaveFile() const {
  return GetIsModified() || IsUnsavedNewFile();
}

bool TfraBaseEditor::GetIsModified() const {
  return FEditor->IsModified() || FFileGoneFromDisk;
}

QString TfraBaseEditor::GetFileNameOrUrl() const {
  return FFileName.isEmpty() ? FRemoteUrl : FFileName;
}

QString TfraBaseEditor::GetFileNameOnly() const {
  return Qs(tesselo::ExtractFileName(Std(FFileName)));
}

QString TfraBaseEditor::GetFileNameNoExt() const {
  return Qs(tesselo::RemoveFileExt(tesselo::ExtractFileName(Std(FFileName))));
}

QString TfraBaseEditor::GetFileNameExt() const {
  const QString name = GetFileNameOnly();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot);
}

QString TfraBaseEditor::GetFolderNameOnly() const {
  return Qs(tesselo::ExtractFilePath(Std(FFileName)));
}

QString TfraBaseEditor::GetFileNameAsUri(bool aPercentEncode) const {
  return Qs(tesselo::FilePathToUrl(Std(FFileName), aPercentEncode));
}

bool TfraBaseEditor::IsLocalFile() const {
  return QFileInfo(FFileName).isFile();
}

bool TfraBaseEditor::IsEditingFileOrUrl(const QString& aFileOrUrl) const {
  const QString mine = GetFileNameOrUrl();
  return !mine.isEmpty() && tesselo::SameFileName(Std(aFileOrUrl), Std(mine));
}

void TfraBaseEditor::SetFileName(const QString& aValue) {
  if (aValue == FFileName) {
    return;
  }
  FFileName = aValue;
  TLangProcMgr::Inst().ProcessEditor(*FEditor, GetFileNameExt());
  RearmFolderWatch();
  if (FRemoteUrl.isEmpty()) {
    FRemoteUrl = GetFileNameAsUri(true);
  }
  FileNameChanged();
}

// --- loading ---------------------------------------------------------------------------------

bool TfraBaseEditor::LoadFromFile(const QString& aFile, bool aIsTemplateFile, bool aReadOnly) {
  if (!QFileInfo(aFile).isFile()) {
    return false;
  }
  FLoadingFile = true;
  struct TClearLoading {
    bool& Flag;
    ~TClearLoading() { Flag = false; }
  } clearLoading{FLoadingFile};

  std::string bytes;
  try {
    bytes = tesselo::ReadFileBytes(Std(aFile));
  } catch (const std::exception& e) {
    ShowErrorBox(QStringLiteral("The file \"%1\" could not be read: %2")
                     .arg(aFile, QString::fromUtf8(e.what())));
    return false;
  }
  if (!bytes.empty()) {
    FFileOriginalEncoding = tesselo::DetectCharset(bytes);
    const tesselo::TTextEncoding encoding = tesselo::CharsetToEncoding(FFileOriginalEncoding);
    const auto bom = static_cast<std::size_t>(tesselo::GetBomLength(bytes));
    const QByteArray text = QByteArray::fromStdString(
        tesselo::DecodeBytes(std::string_view(bytes).substr(bom), encoding));
    FEditor->Send(TnuCodeEditor::SCI_SETEOLMODE, static_cast<unsigned long>(EolModeOf(text)));
    FEditor->Send(TnuCodeEditor::SCI_SETREADONLY, 0);
    FEditor->SendScintilla(TnuCodeEditor::SCI_SETTEXT, text.constData());
  }
  if (FFileOriginalEncoding.CodePage == 0) {
    FFileOriginalEncoding = {"UTF-8", tesselo::kCodePageUtf8, {}};
  }
  FEditor->SetReadOnly(aReadOnly);
  FEditor->EmptyUndoBuffer();
  if (!aIsTemplateFile) {
    SetFileName(aFile);
    RecordFileSignature();
    ClearFileGone();
    FJournal->Discard();  // the document is the file again
  }
  if (!bytes.empty()) {
    PostDelayedProc(
        [self = QPointer<TfraBaseEditor>(this)] {
          if (self && !self->FClosingWindow) {
            self->StartIdleParse();  // the JavaScript frame asks for its outline first
          }
        },
        QStringLiteral("TfraBaseEditor.ParseLoadedFile"));
  }
  if (!aIsTemplateFile) {
    AddFileToHistory(aFile);
  }
  RefreshLabels();
  return true;
}

void TfraBaseEditor::LoadTemplateContent(const QString& aFileName) {
  LoadFromFile(aFileName, true, false);
}

// --- saving ----------------------------------------------------------------------------------

bool TfraBaseEditor::EncodeForSave(QByteArray& aBytes) {
  const std::string text = FEditor->GetTextUtf8().toStdString();
  tesselo::TTextEncoding encoding = tesselo::CharsetToEncoding(FFileOriginalEncoding);
  std::string encoded = tesselo::EncodeText(text, encoding);
  // Characters the encoding cannot hold would silently become "?": ask before losing them.
  if (encoding.CodePage != tesselo::kCodePageUtf8 &&
      tesselo::DecodeBytes(encoded, encoding) != text) {
    QMessageBox box(
        QMessageBox::Warning, QApplication::applicationDisplayName(),
        QStringLiteral("The file's encoding (%1) cannot hold some of the characters in \"%2\".\n\n"
                       "Save it as UTF-8 instead, so that nothing is lost?")
            .arg(QString::fromStdString(FFileOriginalEncoding.Name), GetFileNameOnly()),
        QMessageBox::NoButton, MessageBoxOwner());
    QPushButton* asUtf8 = box.addButton(QStringLiteral("Save as &UTF-8"), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    box.exec();
    if (box.clickedButton() != static_cast<QAbstractButton*>(asUtf8)) {
      return false;
    }
    FFileOriginalEncoding = {"UTF-8", tesselo::kCodePageUtf8, {}};
    encoding = tesselo::CharsetToEncoding(FFileOriginalEncoding);
    encoded = text;
  }
  aBytes = QByteArray::fromStdString(std::string(tesselo::GetEncodingPreamble(encoding)) + encoded);
  return true;
}

bool TfraBaseEditor::SaveToFile(const QString& aFile) {
  QByteArray bytes;
  if (!EncodeForSave(bytes)) {
    return false;
  }
  try {
    tesselo::WriteFileAtomically(
        Std(aFile), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  } catch (const std::system_error& e) {
    ShowErrorBox(QString::fromUtf8(e.what()));
    return false;  // the document keeps its name, modified state and undo history
  }
  const QString oldName = FFileName;
  SetFileName(aFile);
  RecordFileSignature();
  ClearFileGone();
  FJournal->Discard();
  if (FParsedSrcTree) {
    // Tokens view their file name; the renamed file's name is kept alive with the tree.
    FSavedFileNames.push_back(Std(aFile));
    const std::string_view newName = FSavedFileNames.back();
    for (int i = 0; i < FParsedSrcTree->Count(); ++i) {
      if (Qs(std::string(FParsedSrcTree->Items(i)->FileName)) == oldName) {
        FParsedSrcTree->Items(i)->FileName = newName;
      }
    }
  }
  FEditor->EmptyUndoBuffer();
  AddFileToHistory(aFile);
  if (!FRemoteUrl.isEmpty() && !IsFileUrlText(FRemoteUrl)) {
    PostDelayedProc(
        [url = FRemoteUrl, aFile] {
          TTsApp& app = TsApp();
          tesselo::TSettingsLock lock(Std(app.SettingsLockFileName()));
          app.AppSettings().SaveURLAndLocalFileMap(Std(url), Std(aFile));
        },
        QStringLiteral("TfraBaseEditor.SaveURLAndLocalFileMap"));
  }
  RefreshLabels();
  RefreshActions();
  TGlobalMsgMgr::Inst().BroadcastMsg(GlobalMsgs::CodeEditor_Saved, TMsgValue::FromString(FFileName),
                                     TMsgValue::FromInterface(this));
  return true;
}

bool TfraBaseEditor::Save(bool aForceSave) {
  if (!aForceSave && !CanSaveFile()) {
    return false;
  }
  if (IsUnsavedNewFile()) {
    return SaveAsUsingDlg();
  }
  return SaveToFile(FFileName);
}

bool TfraBaseEditor::SaveAsUsingDlg() {
  QString name = FFileName;
  if (!TsApp().ShowSaveFileDialog(name) || tesselo::SameFileName(Std(name), Std(FFileName))) {
    return false;
  }
  return SaveToFile(name);
}

bool TfraBaseEditor::QueryClose() {
  if (!AskToClose()) {
    return false;
  }
  PrepareToClose();
  return true;
}

bool TfraBaseEditor::AskToClose() {
  if (!GetIsModified()) {
    return true;
  }
  QString text = QStringLiteral("Filename: ") + FFileName +
                 QStringLiteral("\n\nFile is modifed, do you want to save it?");
  if (IsUnsavedNewFile()) {
    text += FRemoteUrl.isEmpty() || IsFileUrlText(FRemoteUrl)
                ? QStringLiteral("\n\nNOTE: This is a new, unsaved file!")
                : QStringLiteral("\n\nNOTE: This file's downloaded from:\n") + FRemoteUrl;
  }
  switch (AskYesNoCancel(text)) {
    case TYesNoCancel::Yes:
      return Save(false);
    case TYesNoCancel::No:
      return true;
    case TYesNoCancel::Cancel:
      break;
  }
  return false;
}

void TfraBaseEditor::PrepareToClose() {
  if (FClosingWindow) {
    return;
  }
  FClosingWindow = true;
  DropPendingParses();
  FJournal->Discard();  // saved, or let go by the user
  TGlobalMsgMgr::Inst().BroadcastMsg(GlobalMsgs::CodeEditor_BeforeClose,
                                     TMsgValue::FromString(FFileName),
                                     TMsgValue::FromInterface(this));
}

// --- changes by other programs ---------------------------------------------------------------

void TfraBaseEditor::RearmFolderWatch() {
  if (!FFolderEvents) {
    FFolderEvents = new QFileSystemWatcher(this);
    connect(FFolderEvents, &QFileSystemWatcher::fileChanged, this,
            &TfraBaseEditor::FolderEventsNotify);
    // Editors that save by writing a new file and renaming it replace ours; the folder tells us
    // when it is back.
    connect(FFolderEvents, &QFileSystemWatcher::directoryChanged, this,
            [this] { FolderEventsNotify(FFileName); });
  }
  if (!FFolderEvents->files().isEmpty()) {
    FFolderEvents->removePaths(FFolderEvents->files());
  }
  if (!FFolderEvents->directories().isEmpty()) {
    FFolderEvents->removePaths(FFolderEvents->directories());
  }
  const QFileInfo info(FFileName);
  if (!IsUnsavedNewFile() && info.isFile()) {
    FFolderEvents->addPath(info.absolutePath());
    FFolderEvents->addPath(info.absoluteFilePath());
  }
}

void TfraBaseEditor::RecordFileSignature() {
  const QFileInfo info(FFileName);
  FKnownSize = info.exists() ? info.size() : -1;
  FKnownMTimeMs = info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1;
}

bool TfraBaseEditor::FileChangedSinceSignature() const {
  QFileInfo info(FFileName);
  info.refresh();
  if (!info.exists()) {
    return false;  // deleted: nothing to reload (yet)
  }
  return info.size() != FKnownSize || info.lastModified().toMSecsSinceEpoch() != FKnownMTimeMs;
}

void TfraBaseEditor::FolderEventsNotify(const QString& aPath) {
  if (FClosingWindow || !tesselo::SameFileName(Std(aPath), Std(FFileName))) {
    return;
  }
  const QFileInfo info(FFileName);
  if (!info.exists() && !IsUnsavedNewFile() && FKnownSize >= 0) {
    // Programs that save by deleting and writing again leave the name empty for a moment; only
    // a file still missing a little later has really gone.
    QTimer::singleShot(kFileGoneCheckMs, this, &TfraBaseEditor::CheckFileGone);
    return;
  }
  if (info.isFile() && !FFolderEvents->files().contains(info.absoluteFilePath())) {
    FFolderEvents->addPath(info.absoluteFilePath());  // re-created after a delete or a rename
  }
  if (!FileChangedSinceSignature()) {
    return;  // our own save, or a touch that left the file as we know it
  }
  ShowReloadPane();
}

TMsgPane* TfraBaseEditor::ShowMsgPane(TMsgPane*& aSlot, const QString& aText) {
  if (aSlot) {
    return nullptr;
  }
  aSlot = new TMsgPane(aText, this);
  static_cast<QVBoxLayout*>(layout())->insertWidget(1, aSlot);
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

void TfraBaseEditor::CheckFileGone() {
  if (!FClosingWindow && !IsUnsavedNewFile() && !QFileInfo::exists(FFileName)) {
    MarkFileGone();
  }
}

void TfraBaseEditor::MarkFileGone() {
  if (FFileGoneFromDisk) {
    return;
  }
  FFileGoneFromDisk = true;
  CloseReloadPane();  // there is nothing to reload
  if (TMsgPane* pane = ShowMsgPane(FMsgPaneFileGone, kFileGonePaneText)) {
    connect(pane, &TMsgPane::clicked, this, [this] { Save(false); });
  }
  RefreshActions();
  // The text is now the only copy: the tab shows it unsaved, and it goes into the journal.
  TGlobalMsgMgr::Inst().BroadcastMsg(GlobalMsgs::CodeEditor_Modified,
                                     TMsgValue::FromString(FFileName),
                                     TMsgValue::FromInterface(this));
  FJournal->TakeNow();
}

void TfraBaseEditor::ClearFileGone() {
  FFileGoneFromDisk = false;
  if (FMsgPaneFileGone) {
    FMsgPaneFileGone->deleteLater();
    FMsgPaneFileGone = nullptr;
  }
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
  if (GetIsModified()) {
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), kReloadWarning,
                    QMessageBox::Ok | QMessageBox::Cancel, MessageBoxOwner());
    box.setEscapeButton(QMessageBox::Cancel);
    if (box.exec() != QMessageBox::Ok) {
      return;
    }
  }
  PostDelayedProc(
      [self = QPointer<TfraBaseEditor>(this)] {
        if (!self) {
          return;
        }
        const long firstLine = self->FEditor->Send(TnuCodeEditor::SCI_GETFIRSTVISIBLELINE);
        const bool readOnly = self->FEditor->IsReadOnly();
        self->LoadFromFile(self->FFileName, false, readOnly);
        self->RecordFileSignature();
        self->FEditor->Send(TnuCodeEditor::SCI_SETFIRSTVISIBLELINE,
                            static_cast<unsigned long>(firstLine));
        self->CloseReloadPane();
      },
      QStringLiteral("TfraBaseEditor.ReloadFileContent"));
}
