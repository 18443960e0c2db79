#pragma once

#include <QDialog>
#include <memory>
#include <stop_token>

#include "core/preview/linked_files.h"

class ICodeEditor;
class QLabel;
class QLineEdit;
class TBusyIndicator;
class QPushButton;

// "Open remote file": where the source of a remote style sheet or script comes from. It is
// downloaded at once (on a worker thread) and can be opened as a new document, or a local copy
// is opened instead; the local file chosen is remembered for the address and offered next
// time.
class TfrmAskLocalFilenameOfUrl final : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmAskLocalFilenameOfUrl(QWidget* aParent = nullptr);
  ~TfrmAskLocalFilenameOfUrl() override;

  void SetFileInfo(const tesselo::TExternalFileInfo& aInfo) { FFileInfo = aInfo; }
  const tesselo::TExternalFileInfo& FileInfo() const { return FFileInfo; }
  void SetCssRule(const QString& aRule) { FCssRule = aRule; }
  const QString& CssRule() const { return FCssRule; }
  ICodeEditor* OpenedCodeEditor() const { return FOpenedCodeEditor; }
  QString GetLocalFilename() const;
  bool IsDownloading() const { return FDownloading; }
  bool HasRemoteContent() const { return FHasContent; }
  // The field has been given the file remembered for the address (if any).
  bool IsLocalFileOffered() const { return FLocalFileOffered; }

  // Choice 1: the downloaded text in a new document.
  void OpenRemoteFile();
  // Choice 2: the local file of the field.
  void OpenLocalFile();

 protected:
  void showEvent(QShowEvent* aEvent) override;
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

 private:
  void StartDownload();
  void DownloadDone(const QString& aText, const QString& aError);
  void BrowseLocalFile();
  void UpdateLocalButton();

  tesselo::TExternalFileInfo FFileInfo;
  QString FCssRule;
  QString FRemoteFileContent;
  bool FHasContent = false;
  bool FDownloading = false;
  bool FShown = false;
  bool FLocalFileOffered = false;
  std::shared_ptr<std::stop_source> FDownloadStop;
  ICodeEditor* FOpenedCodeEditor = nullptr;

  QLabel* FLblTitle;
  QLabel* FLblUrl;
  QLabel* FLblDownload;
  TBusyIndicator* FAnimation;
  QPushButton* FBtnOpenRemote;
  QLineEdit* FEdtLocalFile;
  QPushButton* FBtnOpenLocal;
};

// Asks where the source of a remote file comes from; the editor opened, or null.
ICodeEditor* AskLocalFilenameOfUrl(const tesselo::TExternalFileInfo& aFileInfo,
                                   const QString& aCssRule);
