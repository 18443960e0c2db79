#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

#include "core/files/charset.h"
#include "core/files/file_stamp.h"

class QFileSystemWatcher;
class IDocumentPrompts;
class ITextBuffer;
class TDocumentJournal;

// The document of an editor: its file (name, the address it came from, the charset it was read
// in and whether some bytes could not be read), loading and saving it, noticing what other
// programs do to the file, the crash journal of its unsaved text, and whether it is modified.
// It holds no widget: the text lives in an ITextBuffer (the editing component of the frame that
// shows the document) and questions go through IDocumentPrompts, so tests can drive a document
// on its own.
class TTextDocument final : public QObject {
  Q_OBJECT
 public:
  // How long a deleted file must stay missing before the document says it has gone.
  static constexpr int kFileGoneCheckMs = 300;

  enum class TSaveOutcome {
    Saved,
    Cancelled,  // the user said no, or nothing needed saving
    Failed      // the error was shown; the document is as it was
  };

  // aId is the editor's, which also names the document's journal.
  TTextDocument(std::int64_t aId, ITextBuffer& aBuffer, IDocumentPrompts& aPrompts,
                QObject* aParent);
  ~TTextDocument() override;

  std::int64_t Id() const { return FId; }
  ITextBuffer& Buffer() const { return FBuffer; }
  IDocumentPrompts& Prompts() const { return FPrompts; }

  // --- names. A new document has a name without a folder ("Noname1.html").
  QString FileName() const { return FFileName; }
  // Re-aims the file watch; emits fileNameChanged.
  void SetFileName(const QString& aValue);
  // The address the document came from: a remote page's, else its own file's ("file:...").
  QString RemoteUrl() const { return FRemoteUrl; }
  void SetRemoteUrl(const QString& aUrl) { FRemoteUrl = aUrl; }
  QString FileNameOrUrl() const;
  QString FileNameOnly() const;
  QString FileNameExt() const;  // with its dot; empty for none
  QString FolderName() const;
  QString FileNameAsUri(bool aPercentEncode) const;
  bool IsLocalFile() const;
  bool IsEditingFileOrUrl(const QString& aFileOrUrl) const;
  bool IsUnsavedNewFile() const;

  // --- state
  // Unsaved changes, or the file is gone from disk (the text is then the only copy).
  bool IsModified() const;
  bool CanSave() const { return IsModified() || IsUnsavedNewFile(); }
  const tesselo::rCharsetInfo& Encoding() const { return FEncoding; }
  bool IsGoneFromDisk() const { return FGoneFromDisk; }
  TDocumentJournal* Journal() const { return FJournal; }
  // While a file's text goes into the buffer: its changes are not edits of the user's.
  bool IsLoading() const { return FLoading; }
  void SetLoading(bool aLoading) { FLoading = aLoading; }
  // The buffer shows the file's long lines in pieces: a save writes the file as it is.
  void SetTextIsDisplayOnly(bool aValue) { FTextIsDisplayOnly = aValue; }

  // --- loading
  // The file's bytes; shows why when it cannot be read.
  bool ReadFile(const QString& aFile, std::string& aBytes);
  // Puts a file's bytes into the buffer in the charset detected for them. A template's text
  // goes in without its name: the document stays new. A reload (aIsReload) is one undoable step.
  void LoadFileBytes(const std::string& aBytes, const QString& aFile, bool aIsTemplate,
                     bool aReadOnly, bool aIsReload = false);
  struct TDecodedFile {
    QByteArray Text;
    tesselo::rCharsetInfo Encoding;
    bool Undecodable = false;  // some bytes became U+FFFD and cannot be written back
    bool Utf8Bom = false;      // a UTF-8 file that starts with a byte-order mark
  };
  // The text of a file that was read and decoded elsewhere (in pieces, on a worker) is in the
  // buffer: the document is that file again.
  void AdoptLoadedFile(const TDecodedFile& aFile);
  // The buffer text of a file's bytes (not empty) in the charset detected for them.
  static TDecodedFile DecodeFileBytes(const std::string& aBytes);
  // The line-break style (SC_EOL_...) of a text: that of its first line break.
  static int EolModeOf(const QByteArray& aText);

  // --- saving and closing
  // Saves under the document's name (asking for one when it has none); without aForceSave only
  // when there is something to save.
  TSaveOutcome Save(bool aForceSave);
  // Asks for a name and saves there.
  TSaveOutcome SaveAs();
  // Writes the text to aFile in the document's charset, asking first where something would be
  // lost or another program's version overwritten; the document then has that name.
  TSaveOutcome SaveTo(const QString& aFile);
  // The save prompt of a modified document; true when it may close.
  bool AskToClose();
  // The document goes away: no more file events, and no journal to recover.
  void Close();
  // After a reload from disk: the file as it is now is the one we know.
  void RecordFileStamp();

 Q_SIGNALS:
  void fileNameChanged();
  // Saved under aNewName (which may be the old name).
  void saved(const QString& aOldName, const QString& aNewName);
  // Another program changed the file: its text on disk is no longer the document's.
  void changedOnDisk();
  // The file was deleted by another program (the document becomes unsaved), or is the
  // document's again after a save or a reload.
  void goneFromDiskChanged(bool aGone);
  // Asked to save over another program's version of the file, the user chose that version.
  void reloadRequested();

 private:
  struct TCharsetDeclarationEdit {
    qsizetype Pos;
    qsizetype Length;
    QByteArray Value;
  };
  // The bytes to write, asking where something would be lost; aNewEncoding and aDeclaration are
  // set when the user chose another encoding (and the page's declaration of it), to be taken on
  // once the write has succeeded.
  bool EncodeForSave(QByteArray& aBytes, std::optional<tesselo::rCharsetInfo>& aNewEncoding,
                     std::optional<TCharsetDeclarationEdit>& aDeclaration);
  // Before writing over the document's own file: false (with the outcome) when it should not be
  // written; aFollowLink tells whether to write through a link there.
  bool ConfirmOverwrite(const QString& aFile, bool& aFollowLink, TSaveOutcome& aInstead);
  void RearmFileWatch();
  void OnFileEvent(const QString& aPath);
  bool ChangedSinceStamp() const;
  void CheckFileGone();
  void SetGoneFromDisk(bool aGone);

  std::int64_t FId;
  ITextBuffer& FBuffer;
  IDocumentPrompts& FPrompts;
  QString FFileName;
  QString FRemoteUrl;
  tesselo::rCharsetInfo FEncoding;
  // The file held bytes its charset cannot read (shown as U+FFFD); a save cannot give them back.
  // UTF-8 documents never set it: their bytes reach the buffer as they are.
  bool FLoadedUndecodableBytes = false;
  // The file began with a UTF-8 byte-order mark, and is written with one: a page without a
  // charset declaration relies on it to be read as UTF-8.
  bool FUtf8Bom = false;
  // The file as we last read or wrote it: a change notification that finds the file still so is
  // our own save, and a save that finds it otherwise asks before writing over another program's.
  tesselo::TFileStamp FKnownStamp;
  // The file was deleted by another program: the document holds its only copy, which counts as
  // unsaved until it is saved or reloaded.
  bool FGoneFromDisk = false;
  bool FLoading = false;
  bool FTextIsDisplayOnly = false;
  bool FClosed = false;
  QFileSystemWatcher* FFileWatch = nullptr;
  TDocumentJournal* FJournal;
};
