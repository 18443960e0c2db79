// The document of an editor frame: file names, loading with charset detection, saving in the
// document's own encoding, the close prompt, and noticing changes made by other programs.
#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <system_error>

#include "controls/msg_pane.h"
#include "core/files/charset_declaration.h"
#include "core/files/file_save.h"
#include "core/files/file_stamp.h"
#include "core/files/mapped_file.h"
#include "core/files/path_utils.h"
#include "core/files/url_utils.h"
#include "core/parsers/token.h"
#include "core/settings/app_settings.h"
#include "core/text/display_lines.h"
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

}  // namespace

// The line-break style of a loaded text: that of its first line break; new files use the
// platform's.
int TfraBaseEditor::EolModeOf(const QByteArray& aText) {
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

namespace {

// U+FFFD, what a decoder puts where bytes form no character.
constexpr std::string_view kReplacementChar = "\xEF\xBF\xBD";

// Where the old content of a file that is rewritten in place is copied first when its own folder
// cannot be written.
QString SaveBackupFolder() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                         QStringLiteral("/save-backups");
  QDir().mkpath(folder);
  return folder;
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

TfraBaseEditor::TDecodedFile TfraBaseEditor::DecodeFileBytes(const std::string& aBytes) {
  TDecodedFile file;
  file.Encoding = tesselo::DetectCharset(aBytes);
  const tesselo::TTextEncoding encoding = tesselo::CharsetToEncoding(file.Encoding);
  const auto bom = static_cast<std::size_t>(tesselo::GetBomLength(aBytes));
  const std::string_view body = std::string_view(aBytes).substr(bom);
  if (encoding.CodePage == tesselo::kCodePageUtf8) {
    // The component takes UTF-8 as it is: a byte that forms no character shows as a blob and
    // is written back unchanged, so a save alters nothing the user did not edit.
    file.Text = QByteArray(body.data(), static_cast<qsizetype>(body.size()));
  } else {
    const std::string decoded = tesselo::DecodeBytes(body, encoding);
    file.Undecodable = decoded.find(kReplacementChar) != std::string::npos &&
                       tesselo::EncodeText(decoded, encoding) != body;
    file.Text = QByteArray::fromStdString(decoded);
  }
  return file;
}

bool TfraBaseEditor::LoadFromFile(const QString& aFile, bool aIsTemplateFile, bool aReadOnly) {
  const QFileInfo info(aFile);
  if (!info.isFile()) {
    return false;
  }
  if (!aIsTemplateFile && info.size() >= LightModeFileBytes()) {
    LoadInLightMode(aFile, aReadOnly,
                    QStringLiteral("is %1, so it is open in light mode (files from %2 on)")
                        .arg(MegaBytesText(info.size()), MegaBytesText(LightModeFileBytes())));
    return true;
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
  // A smaller file with a very long line costs the editor as much to show.
  if (const std::size_t longest = tesselo::LongestLineBytes(bytes);
      !aIsTemplateFile && longest > kLightModeLongestLineBytes) {
    LoadInLightMode(aFile, aReadOnly,
                    QStringLiteral("has a line of %1, so it is open in light mode (lines over "
                                   "%2)")
                        .arg(MegaBytesText(static_cast<qint64>(longest)),
                             MegaBytesText(kLightModeLongestLineBytes)));
    return true;
  }
  LeaveLightMode();
  QByteArray text;
  FLoadedUndecodableBytes = false;
  if (!bytes.empty()) {
    TDecodedFile decoded = DecodeFileBytes(bytes);
    text = std::move(decoded.Text);
    FFileOriginalEncoding = decoded.Encoding;
    FLoadedUndecodableBytes = decoded.Undecodable;
  }
  if (FFileOriginalEncoding.CodePage == 0) {
    FFileOriginalEncoding = {"UTF-8", tesselo::kCodePageUtf8, {}};
  }
  // An empty file empties the editor too: a reload must show what is on disk.
  FEditor->Send(TnuCodeEditor::SCI_SETEOLMODE, static_cast<unsigned long>(EolModeOf(text)));
  FEditor->Send(TnuCodeEditor::SCI_SETREADONLY, 0);
  FEditor->SetTextBytes(text);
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

bool TfraBaseEditor::EncodeForSave(QByteArray& aBytes,
                                   std::optional<tesselo::rCharsetInfo>& aNewEncoding,
                                   std::optional<TCharsetDeclarationEdit>& aDeclaration) {
  if (FLightModeLinesBroken) {
    // The editor holds the file in pieces and cannot be edited: the file is what it holds.
    try {
      aBytes = QByteArray::fromStdString(tesselo::ReadFileBytes(Std(FFileName)));
    } catch (const std::exception& e) {
      ShowErrorBox(QStringLiteral("The file \"%1\" could not be read: %2")
                       .arg(FFileName, QString::fromUtf8(e.what())));
      return false;
    }
    return true;
  }
  const QByteArray raw = FEditor->GetTextUtf8();
  const std::string_view text(raw.constData(), static_cast<std::size_t>(raw.size()));
  const tesselo::TTextEncoding encoding = tesselo::CharsetToEncoding(FFileOriginalEncoding);
  const QString encodingName = QString::fromStdString(FFileOriginalEncoding.Name);
  if (encoding.CodePage == tesselo::kCodePageUtf8) {
    aBytes = raw;  // the component's bytes, kept as they were loaded where not edited
    return true;
  }
  if (FLoadedUndecodableBytes &&
      !AskToProceed(QStringLiteral("Some bytes of \"%1\" are not valid %2; they show as \"%3\" and "
                                   "cannot be written back as they were.\n\nSave anyway?")
                        .arg(GetFileNameOnly(), encodingName, QChar(0xFFFD)),
                    QStringLiteral("&Save anyway"))) {
    return false;
  }
  const std::string encoded = tesselo::EncodeText(text, encoding);
  // What reading the bytes back must give; the unreadable bytes the user agreed to lose come
  // back as whatever the encoding makes of U+FFFD ("?" where it has no such character).
  const std::string replaced =
      tesselo::DecodeBytes(tesselo::EncodeText(kReplacementChar, encoding), encoding);
  std::string expected;
  expected.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    if (FLoadedUndecodableBytes && text.substr(at, kReplacementChar.size()) == kReplacementChar) {
      expected += replaced;
      at += kReplacementChar.size();
    } else {
      expected += text[at++];
    }
  }
  if (tesselo::DecodeBytes(encoded, encoding) == expected) {
    aBytes =
        QByteArray::fromStdString(std::string(tesselo::GetEncodingPreamble(encoding)) + encoded);
    return true;
  }
  // Characters the encoding cannot hold would silently become "?": ask before losing them.
  QMessageBox box(
      QMessageBox::Warning, QApplication::applicationDisplayName(),
      QStringLiteral("The file's encoding (%1) cannot hold some of the characters in \"%2\".\n\n"
                     "Save it as UTF-8 instead, so that nothing is lost?")
          .arg(encodingName, GetFileNameOnly()),
      QMessageBox::NoButton, MessageBoxOwner());
  QPushButton* asUtf8 = box.addButton(QStringLiteral("Save as &UTF-8"), QMessageBox::AcceptRole);
  box.addButton(QMessageBox::Cancel);
  // A page that names its old charset would be read in it by browsers: offer to say UTF-8 there
  // in the same step.
  std::optional<tesselo::TCharsetDeclaration> declaration = tesselo::FindCharsetDeclaration(text);
  if (declaration &&
      tesselo::IsUtf8CharsetName(text.substr(declaration->Pos, declaration->Length))) {
    declaration.reset();
  }
  if (declaration) {
    auto* update = new QCheckBox(
        QStringLiteral("Also change the charset the page declares (%1) to UTF-8")
            .arg(QString::fromUtf8(text.substr(declaration->Pos, declaration->Length))));
    update->setObjectName(QStringLiteral("chkUpdateCharsetDeclaration"));
    update->setChecked(true);
    box.setCheckBox(update);
  }
  box.exec();
  if (box.clickedButton() != static_cast<QAbstractButton*>(asUtf8)) {
    return false;
  }
  aNewEncoding = tesselo::rCharsetInfo{"UTF-8", tesselo::kCodePageUtf8, {}};
  aBytes = raw;
  if (declaration && box.checkBox()->isChecked()) {
    aDeclaration = TCharsetDeclarationEdit{static_cast<qsizetype>(declaration->Pos),
                                           static_cast<qsizetype>(declaration->Length),
                                           QByteArrayLiteral("utf-8")};
    aBytes.replace(aDeclaration->Pos, aDeclaration->Length, aDeclaration->Value);
  }
  return true;
}

bool TfraBaseEditor::AskToProceed(const QString& aText, const QString& aProceedCaption) {
  QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), aText,
                  QMessageBox::NoButton, MessageBoxOwner());
  QPushButton* proceed = box.addButton(aProceedCaption, QMessageBox::AcceptRole);
  box.addButton(QMessageBox::Cancel);
  box.exec();
  return box.clickedButton() == static_cast<QAbstractButton*>(proceed);
}

bool TfraBaseEditor::ConfirmOverwrite(const QString& aFile, bool& aFollowLink,
                                      bool& aSaveElsewhere) {
  const bool ownFile = !IsUnsavedNewFile() && tesselo::SameFileName(Std(aFile), Std(FFileName));
  if (ownFile) {
    // Written through a link only when it was one as we read it: a link put there since could
    // lead to any file.
    aFollowLink = !FKnownStamp.Exists || FKnownStamp.IsSymLink;
    const tesselo::TOutsideChange change =
        tesselo::CompareFileStamp(FKnownStamp, tesselo::ReadFileStamp(Std(aFile)));
    // A file deleted meanwhile is simply written anew.
    if (change != tesselo::TOutsideChange::None && change != tesselo::TOutsideChange::Missing) {
      const QString what =
          change == tesselo::TOutsideChange::LinkSwapped
              ? QStringLiteral(
                    "\"%1\" has been replaced by a link to another file since it was "
                    "opened or last saved.")
              : QStringLiteral(
                    "\"%1\" has been changed by another program since it was opened "
                    "or last saved.");
      QMessageBox box(
          QMessageBox::Warning, QApplication::applicationDisplayName(),
          what.arg(aFile) + QStringLiteral("\n\nOverwrite it with this document, reload it from "
                                           "disk (the changes made here are lost), or save this "
                                           "document under another name?"),
          QMessageBox::NoButton, MessageBoxOwner());
      QPushButton* overwrite = box.addButton(QStringLiteral("&Overwrite"), QMessageBox::AcceptRole);
      QPushButton* reload = box.addButton(QStringLiteral("&Reload"), QMessageBox::DestructiveRole);
      QPushButton* saveAs = box.addButton(QStringLiteral("Save &As..."), QMessageBox::ActionRole);
      box.addButton(QMessageBox::Cancel);
      box.exec();
      const QAbstractButton* answer = box.clickedButton();
      if (answer == static_cast<QAbstractButton*>(reload)) {
        ReloadFromDisk();
        return false;
      }
      if (answer == static_cast<QAbstractButton*>(saveAs)) {
        aSaveElsewhere = true;
        return false;
      }
      if (answer != static_cast<QAbstractButton*>(overwrite)) {
        return false;
      }
    }
  }
  if (tesselo::IsReadOnlyFile(Std(aFile)) &&
      !AskToProceed(QStringLiteral("\"%1\" is read-only.\n\nSave it anyway?").arg(aFile),
                    QStringLiteral("&Save anyway"))) {
    return false;
  }
  return true;
}

bool TfraBaseEditor::SaveToFile(const QString& aFile) {
  bool followLink = true;
  bool saveElsewhere = false;
  if (!ConfirmOverwrite(aFile, followLink, saveElsewhere)) {
    return saveElsewhere && SaveAsUsingDlg();
  }
  QByteArray bytes;
  std::optional<tesselo::rCharsetInfo> newEncoding;
  std::optional<TCharsetDeclarationEdit> declaration;
  if (!EncodeForSave(bytes, newEncoding, declaration)) {
    return false;
  }
  try {
    tesselo::TSaveOptions options;
    options.FollowSymLink = followLink;
    options.BackupFolder = Std(SaveBackupFolder());
    tesselo::SaveFileBytes(
        Std(aFile), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
        options);
  } catch (const std::system_error& e) {
    ShowErrorBox(QString::fromUtf8(e.what()));
    return false;  // the document keeps its name, encoding, text, modified state and undo history
  }
  // Only now that the file holds it does the document take on the new encoding.
  if (newEncoding) {
    FFileOriginalEncoding = *newEncoding;
  }
  if (declaration) {
    FEditor->Send(TnuCodeEditor::SCI_SETTARGETRANGE, static_cast<unsigned long>(declaration->Pos),
                  declaration->Pos + declaration->Length);
    FEditor->Send(TnuCodeEditor::SCI_REPLACETARGET,
                  static_cast<unsigned long>(declaration->Value.size()),
                  reinterpret_cast<long>(declaration->Value.constData()));
  }
  FLoadedUndecodableBytes = false;
  const QString oldName = FFileName;
  SetFileName(aFile);
  RecordFileSignature();
  ClearFileGone();
  FJournal->Discard();
  if (FParsedSrcTree) {
    // Tokens view their file name; the renamed file's name is kept alive with the tree.
    FSavedFileNames.push_back(Std(aFile));
    const std::string_view newName = FSavedFileNames.back();
    FParsedSrcTree->RenameFile(Std(oldName), newName);
  }
  FEditor->EmptyUndoBuffer();
  AddFileToHistory(aFile);
  if (!FRemoteUrl.isEmpty() && !IsFileUrlText(FRemoteUrl)) {
    TsApp().PostSettingsWrite(
        QStringLiteral("that \"%1\" is served by \"%2\"").arg(FRemoteUrl, aFile),
        [url = Std(FRemoteUrl), file = Std(aFile)](tesselo::TMyAppSettings& aSettings) {
          aSettings.SaveURLAndLocalFileMap(url, file);
        });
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
  FKnownStamp = tesselo::ReadFileStamp(Std(FFileName));
}

bool TfraBaseEditor::FileChangedSinceSignature() const {
  const tesselo::TOutsideChange change =
      tesselo::CompareFileStamp(FKnownStamp, tesselo::ReadFileStamp(Std(FFileName)));
  // Deleted: nothing to reload (yet).
  return change != tesselo::TOutsideChange::None && change != tesselo::TOutsideChange::Missing;
}

void TfraBaseEditor::FolderEventsNotify(const QString& aPath) {
  if (FClosingWindow || !tesselo::SameFileName(Std(aPath), Std(FFileName))) {
    return;
  }
  const QFileInfo info(FFileName);
  if (!info.exists() && !IsUnsavedNewFile() && FKnownStamp.Exists) {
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
        if (self) {
          self->ReloadFromDisk();
        }
      },
      QStringLiteral("TfraBaseEditor.ReloadFileContent"));
}

void TfraBaseEditor::ReloadFromDisk() {
  const long firstLine = FEditor->Send(TnuCodeEditor::SCI_GETFIRSTVISIBLELINE);
  const bool readOnly = FEditor->IsReadOnly();
  LoadFromFile(FFileName, false, readOnly);
  RecordFileSignature();
  FEditor->Send(TnuCodeEditor::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(firstLine));
  CloseReloadPane();
  RefreshActions();
  // The text changed under the document and it is clean now: the tab drops its "* " and pages
  // that include this file parse again.
  TGlobalMsgMgr::Inst().BroadcastMsg(GlobalMsgs::CodeEditor_Modified,
                                     TMsgValue::FromString(FFileName),
                                     TMsgValue::FromInterface(this));
}
