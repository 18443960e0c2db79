#include "editors/text_document.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QStandardPaths>
#include <QTimer>
#include <system_error>

#include "core/files/charset_declaration.h"
#include "core/files/file_save.h"
#include "core/files/mapped_file.h"
#include "core/files/path_utils.h"
#include "core/files/url_utils.h"
#include "core/settings/app_settings.h"
#include "editors/document_journal.h"
#include "editors/document_prompts.h"
#include "editors/text_buffer.h"
#include "shell/ts_app.h"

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

// U+FFFD, what a decoder puts where bytes form no character.
constexpr std::string_view kReplacementChar = "\xEF\xBF\xBD";

// SC_EOL_CRLF, SC_EOL_CR and SC_EOL_LF of the editing component.
constexpr int kEolCrLf = 0;
constexpr int kEolCr = 1;
constexpr int kEolLf = 2;

const tesselo::rCharsetInfo& Utf8() {
  static const tesselo::rCharsetInfo utf8{"UTF-8", tesselo::kCodePageUtf8, {}};
  return utf8;
}

// Where the old content of a file that is rewritten in place is copied first when its own folder
// cannot be written.
QString SaveBackupFolder() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                         QStringLiteral("/save-backups");
  QDir().mkpath(folder);
  return folder;
}

}  // namespace

TTextDocument::TTextDocument(std::int64_t aId, ITextBuffer& aBuffer, IDocumentPrompts& aPrompts,
                             QObject* aParent)
    : QObject(aParent),
      FId(aId),
      FBuffer(aBuffer),
      FPrompts(aPrompts),
      FEncoding(Utf8()),
      FJournal(new TDocumentJournal(*this)) {}

// The journal goes first: it asks the document whether there is anything left to discard.
TTextDocument::~TTextDocument() {
  delete FJournal;
}

// --- names -----------------------------------------------------------------------------------

void TTextDocument::SetFileName(const QString& aValue) {
  if (aValue == FFileName) {
    return;
  }
  FFileName = aValue;
  RearmFileWatch();
  if (FRemoteUrl.isEmpty()) {
    FRemoteUrl = FileNameAsUri(true);
  }
  emit fileNameChanged();
}

QString TTextDocument::FileNameOrUrl() const {
  return FFileName.isEmpty() ? FRemoteUrl : FFileName;
}

QString TTextDocument::FileNameOnly() const {
  return Qs(tesselo::ExtractFileName(Std(FFileName)));
}

QString TTextDocument::FileNameExt() const {
  const QString name = FileNameOnly();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot);
}

QString TTextDocument::FolderName() const {
  return Qs(tesselo::ExtractFilePath(Std(FFileName)));
}

QString TTextDocument::FileNameAsUri(bool aPercentEncode) const {
  return Qs(tesselo::FilePathToUrl(Std(FFileName), aPercentEncode));
}

bool TTextDocument::IsLocalFile() const {
  return QFileInfo(FFileName).isFile();
}

bool TTextDocument::IsEditingFileOrUrl(const QString& aFileOrUrl) const {
  const QString mine = FileNameOrUrl();
  return !mine.isEmpty() && tesselo::SameFileName(Std(aFileOrUrl), Std(mine));
}

bool TTextDocument::IsUnsavedNewFile() const {
  return !tesselo::HasPathRoot(Std(FFileName));
}

bool TTextDocument::IsModified() const {
  return FBuffer.IsTextModified() || FGoneFromDisk;
}

// --- loading ---------------------------------------------------------------------------------

int TTextDocument::EolModeOf(const QByteArray& aText) {
  const qsizetype lf = aText.indexOf('\n');
  const qsizetype cr = aText.indexOf('\r');
  if (cr >= 0 && (lf < 0 || cr < lf)) {
    return cr + 1 < aText.size() && aText[cr + 1] == '\n' ? kEolCrLf : kEolCr;
  }
  if (lf >= 0) {
    return kEolLf;
  }
  // New files use the platform's.
#if defined(Q_OS_WIN)
  return kEolCrLf;
#else
  return kEolLf;
#endif
}

TTextDocument::TDecodedFile TTextDocument::DecodeFileBytes(const std::string& aBytes) {
  TDecodedFile file;
  file.Encoding = tesselo::DetectCharset(aBytes);
  const tesselo::TTextEncoding encoding = tesselo::CharsetToEncoding(file.Encoding);
  const auto bom = static_cast<std::size_t>(tesselo::GetBomLength(aBytes));
  const std::string_view body = std::string_view(aBytes).substr(bom);
  if (encoding.CodePage == tesselo::kCodePageUtf8) {
    // The component takes UTF-8 as it is: a byte that forms no character shows as a blob and
    // is written back unchanged, so a save alters nothing the user did not edit.
    file.Text = QByteArray(body.data(), static_cast<qsizetype>(body.size()));
    file.Utf8Bom = bom > 0;
  } else {
    const std::string decoded = tesselo::DecodeBytes(body, encoding);
    file.Undecodable = decoded.find(kReplacementChar) != std::string::npos &&
                       tesselo::EncodeText(decoded, encoding) != body;
    file.Text = QByteArray::fromStdString(decoded);
  }
  return file;
}

bool TTextDocument::ReadFile(const QString& aFile, std::string& aBytes) {
  try {
    aBytes = tesselo::ReadFileBytes(Std(aFile));
  } catch (const std::exception& e) {
    FPrompts.ShowError(QStringLiteral("The file \"%1\" could not be read: %2")
                           .arg(aFile, QString::fromUtf8(e.what())));
    return false;
  }
  return true;
}

void TTextDocument::LoadFileBytes(const std::string& aBytes, const QString& aFile, bool aIsTemplate,
                                  bool aReadOnly, bool aIsReload) {
  FLoading = true;
  struct TClearLoading {
    bool& Flag;
    ~TClearLoading() { Flag = false; }
  } clearLoading{FLoading};
  FTextIsDisplayOnly = false;
  TDecodedFile decoded;
  decoded.Encoding = FEncoding;  // an empty file leaves the charset as it was
  if (!aBytes.empty()) {
    decoded = DecodeFileBytes(aBytes);
  }
  // An empty file empties the buffer too: a reload must show what is on disk.
  FBuffer.LoadTextBytes(decoded.Text, EolModeOf(decoded.Text), aReadOnly, aIsReload);
  decoded.Text.clear();
  if (aIsTemplate) {
    // The text of a new document: written as new documents are, without a byte-order mark.
    FEncoding = decoded.Encoding.CodePage == 0 ? Utf8() : decoded.Encoding;
    FLoadedUndecodableBytes = decoded.Undecodable;
    return;
  }
  SetFileName(aFile);
  AdoptLoadedFile(decoded);
}

void TTextDocument::AdoptLoadedFile(const TDecodedFile& aFile) {
  FEncoding = aFile.Encoding.CodePage == 0 ? Utf8() : aFile.Encoding;
  FLoadedUndecodableBytes = aFile.Undecodable;
  FUtf8Bom = aFile.Utf8Bom && FEncoding.CodePage == tesselo::kCodePageUtf8;
  RecordFileStamp();
  SetGoneFromDisk(false);
  FJournal->Discard();  // the document is the file again
}

void TTextDocument::RecordFileStamp() {
  FKnownStamp = tesselo::ReadFileStamp(Std(FFileName));
}

// --- saving ----------------------------------------------------------------------------------

bool TTextDocument::EncodeForSave(QByteArray& aBytes,
                                  std::optional<tesselo::rCharsetInfo>& aNewEncoding,
                                  std::optional<TCharsetDeclarationEdit>& aDeclaration) {
  if (FTextIsDisplayOnly) {
    // The buffer holds the file in pieces and cannot be edited: the file is what it holds.
    std::string bytes;
    if (!ReadFile(FFileName, bytes)) {
      return false;
    }
    aBytes = QByteArray::fromStdString(bytes);
    return true;
  }
  const QByteArray raw = FBuffer.TextBytes();
  const std::string_view text(raw.constData(), static_cast<std::size_t>(raw.size()));
  const tesselo::TTextEncoding encoding = tesselo::CharsetToEncoding(FEncoding);
  const QString encodingName = QString::fromStdString(FEncoding.Name);
  if (encoding.CodePage == tesselo::kCodePageUtf8) {
    // The component's bytes, kept as they were loaded where not edited, behind the mark the
    // file had.
    aBytes = FUtf8Bom ? QByteArrayLiteral("\xEF\xBB\xBF") + raw : raw;
    return true;
  }
  if (FLoadedUndecodableBytes &&
      !FPrompts.ConfirmLosingUndecodableBytes(FileNameOnly(), encodingName)) {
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
  // Characters the encoding cannot hold would silently become "?": ask before losing them. A
  // page that names its old charset would be read in it by browsers: the question offers to say
  // UTF-8 there in the same step.
  std::optional<tesselo::TCharsetDeclaration> declaration = tesselo::FindCharsetDeclaration(text);
  if (declaration &&
      tesselo::IsUtf8CharsetName(text.substr(declaration->Pos, declaration->Length))) {
    declaration.reset();
  }
  const QString declared =
      declaration ? QString::fromUtf8(text.substr(declaration->Pos, declaration->Length))
                  : QString();
  const IDocumentPrompts::TEncodingLossAnswer answer =
      FPrompts.AskAboutEncodingLoss(FileNameOnly(), encodingName, declared);
  if (answer == IDocumentPrompts::TEncodingLossAnswer::Cancel) {
    return false;
  }
  aNewEncoding = Utf8();
  aBytes = raw;
  if (declaration && answer == IDocumentPrompts::TEncodingLossAnswer::SaveAsUtf8AndDeclareIt) {
    aDeclaration = TCharsetDeclarationEdit{static_cast<qsizetype>(declaration->Pos),
                                           static_cast<qsizetype>(declaration->Length),
                                           QByteArrayLiteral("utf-8")};
    aBytes.replace(aDeclaration->Pos, aDeclaration->Length, aDeclaration->Value);
  }
  return true;
}

bool TTextDocument::ConfirmOverwrite(const QString& aFile, bool& aFollowLink,
                                     TSaveOutcome& aInstead) {
  aInstead = TSaveOutcome::Cancelled;
  const bool ownFile = !IsUnsavedNewFile() && tesselo::SameFileName(Std(aFile), Std(FFileName));
  if (ownFile) {
    // Written through a link only when it was one as we read it: a link put there since could
    // lead to any file.
    aFollowLink = !FKnownStamp.Exists || FKnownStamp.IsSymLink;
    const tesselo::TOutsideChange change =
        tesselo::CompareFileStamp(FKnownStamp, tesselo::ReadFileStamp(Std(aFile)));
    // A file deleted meanwhile is simply written anew.
    if (change != tesselo::TOutsideChange::None && change != tesselo::TOutsideChange::Missing) {
      switch (
          FPrompts.AskOverwriteChangedFile(aFile, change == tesselo::TOutsideChange::LinkSwapped)) {
        case IDocumentPrompts::TOverwriteAnswer::Overwrite:
          break;
        case IDocumentPrompts::TOverwriteAnswer::Reload:
          emit reloadRequested();
          return false;
        case IDocumentPrompts::TOverwriteAnswer::SaveElsewhere:
          aInstead = SaveAs();
          return false;
        case IDocumentPrompts::TOverwriteAnswer::Cancel:
          return false;
      }
    }
  }
  return !tesselo::IsReadOnlyFile(Std(aFile)) || FPrompts.ConfirmSavingReadOnlyFile(aFile);
}

TTextDocument::TSaveOutcome TTextDocument::SaveTo(const QString& aFile) {
  bool followLink = true;
  TSaveOutcome instead = TSaveOutcome::Cancelled;
  if (!ConfirmOverwrite(aFile, followLink, instead)) {
    return instead;
  }
  QByteArray bytes;
  std::optional<tesselo::rCharsetInfo> newEncoding;
  std::optional<TCharsetDeclarationEdit> declaration;
  if (!EncodeForSave(bytes, newEncoding, declaration)) {
    return TSaveOutcome::Cancelled;
  }
  try {
    tesselo::TSaveOptions options;
    options.FollowSymLink = followLink;
    options.BackupFolder = Std(SaveBackupFolder());
    tesselo::SaveFileBytes(
        Std(aFile), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
        options);
  } catch (const std::system_error& e) {
    FPrompts.ShowError(QString::fromUtf8(e.what()));
    // The document keeps its name, encoding, text, modified state and undo history.
    return TSaveOutcome::Failed;
  }
  // Only now that the file holds it does the document take on the new encoding.
  if (newEncoding) {
    FEncoding = *newEncoding;
  }
  if (declaration) {
    FBuffer.ReplaceBytes(declaration->Pos, declaration->Length, declaration->Value);
  }
  FLoadedUndecodableBytes = false;
  const QString oldName = FFileName;
  SetFileName(aFile);
  RecordFileStamp();
  SetGoneFromDisk(false);
  FJournal->Discard();
  FBuffer.MarkTextSaved();
  if (!FRemoteUrl.isEmpty() && !IsFileUrlText(FRemoteUrl)) {
    TsApp().PostSettingsWrite(
        QStringLiteral("that \"%1\" is served by \"%2\"").arg(FRemoteUrl, aFile),
        [url = Std(FRemoteUrl), file = Std(aFile)](tesselo::TMyAppSettings& aSettings) {
          aSettings.SaveURLAndLocalFileMap(url, file);
        });
  }
  emit saved(oldName, FFileName);
  return TSaveOutcome::Saved;
}

TTextDocument::TSaveOutcome TTextDocument::Save(bool aForceSave) {
  if (!aForceSave && !CanSave()) {
    return TSaveOutcome::Cancelled;
  }
  if (IsUnsavedNewFile()) {
    return SaveAs();
  }
  return SaveTo(FFileName);
}

TTextDocument::TSaveOutcome TTextDocument::SaveAs() {
  QString name = FFileName;
  if (!FPrompts.AskFileNameToSave(name) || tesselo::SameFileName(Std(name), Std(FFileName))) {
    return TSaveOutcome::Cancelled;
  }
  return SaveTo(name);
}

bool TTextDocument::AskToClose() {
  if (!IsModified()) {
    return true;
  }
  QString text = QStringLiteral("Filename: ") + FFileName +
                 QStringLiteral("\n\nFile is modified, do you want to save it?");
  if (IsUnsavedNewFile()) {
    text += FRemoteUrl.isEmpty() || IsFileUrlText(FRemoteUrl)
                ? QStringLiteral("\n\nNOTE: This is a new, unsaved file!")
                : QStringLiteral("\n\nNOTE: This file's downloaded from:\n") + FRemoteUrl;
  }
  switch (FPrompts.AskToSaveChanges(text)) {
    case TYesNoCancel::Yes:
      return Save(false) == TSaveOutcome::Saved;
    case TYesNoCancel::No:
      return true;
    case TYesNoCancel::Cancel:
      break;
  }
  return false;
}

void TTextDocument::Close() {
  FClosed = true;
  FJournal->Discard();  // saved, or let go by the user
}

// --- changes by other programs ---------------------------------------------------------------

void TTextDocument::RearmFileWatch() {
  if (!FFileWatch) {
    FFileWatch = new QFileSystemWatcher(this);
    connect(FFileWatch, &QFileSystemWatcher::fileChanged, this, &TTextDocument::OnFileEvent);
    // Editors that save by writing a new file and renaming it replace ours; the folder tells us
    // when it is back.
    connect(FFileWatch, &QFileSystemWatcher::directoryChanged, this,
            [this] { OnFileEvent(FFileName); });
  }
  if (!FFileWatch->files().isEmpty()) {
    FFileWatch->removePaths(FFileWatch->files());
  }
  if (!FFileWatch->directories().isEmpty()) {
    FFileWatch->removePaths(FFileWatch->directories());
  }
  const QFileInfo info(FFileName);
  if (!IsUnsavedNewFile() && info.isFile()) {
    FFileWatch->addPath(info.absolutePath());
    FFileWatch->addPath(info.absoluteFilePath());
  }
}

bool TTextDocument::ChangedSinceStamp() const {
  const tesselo::TOutsideChange change =
      tesselo::CompareFileStamp(FKnownStamp, tesselo::ReadFileStamp(Std(FFileName)));
  // Deleted: nothing to reload (yet).
  return change != tesselo::TOutsideChange::None && change != tesselo::TOutsideChange::Missing;
}

void TTextDocument::OnFileEvent(const QString& aPath) {
  if (FClosed || !tesselo::SameFileName(Std(aPath), Std(FFileName))) {
    return;
  }
  const QFileInfo info(FFileName);
  if (!info.exists() && !IsUnsavedNewFile() && FKnownStamp.Exists) {
    // Programs that save by deleting and writing again leave the name empty for a moment; only
    // a file still missing a little later has really gone.
    QTimer::singleShot(kFileGoneCheckMs, this, &TTextDocument::CheckFileGone);
    return;
  }
  if (info.isFile() && !FFileWatch->files().contains(info.absoluteFilePath())) {
    FFileWatch->addPath(info.absoluteFilePath());  // re-created after a delete or a rename
  }
  if (ChangedSinceStamp()) {
    emit changedOnDisk();  // else our own save, or a touch that left the file as we know it
  }
}

void TTextDocument::CheckFileGone() {
  if (!FClosed && !IsUnsavedNewFile() && !QFileInfo::exists(FFileName)) {
    SetGoneFromDisk(true);
  }
}

void TTextDocument::SetGoneFromDisk(bool aGone) {
  if (FGoneFromDisk == aGone) {
    return;
  }
  FGoneFromDisk = aGone;
  emit goneFromDiskChanged(aGone);
  if (aGone) {
    FJournal->TakeNow();  // the text is now the only copy
  }
}
