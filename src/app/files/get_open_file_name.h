#pragma once

#include <QDialog>
#include <QString>
#include <QWidget>

class QCheckBox;
class TfraFileBrowser;

// The file browser with a title, for choosing one existing file.
class TfraGetOpenFileName final : public QWidget {
  Q_OBJECT
 public:
  explicit TfraGetOpenFileName(QWidget* aParent = nullptr);

  QString GetSelectedFile() const;
  // False (and nothing changes) when the file or folder does not exist.
  bool SetDefaultFileName(const QString& aFile);
  bool SetDefaultFolder(const QString& aFolder);
  // "Please select a file!" unless an existing file is selected.
  bool ValidateFileName();
  QString SupportedFileFilter() const;
  void SetSupportedFileFilter(const QString& aFilter);
  TfraFileBrowser* FileBrowser() const { return FFileBrowser; }

 Q_SIGNALS:
  // The user opened a file in the browser: the window takes it as OK.
  void fileOpened();

 private:
  TfraFileBrowser* FFileBrowser;
  QCheckBox* FChkHideUnsupported;
  // The file opened in the browser (a double-click, or its path typed).
  QString FOpenedFile;
};

// "Open A File": the frame with OK and Cancel, centred on the main window.
class TfrmGetOpenFileName final : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmGetOpenFileName(QWidget* aParent = nullptr);

  QString GetSelectedFile() const { return FFrame->GetSelectedFile(); }
  bool SetDefaultFileName(const QString& aFile) { return FFrame->SetDefaultFileName(aFile); }
  bool SetDefaultFolder(const QString& aFolder) { return FFrame->SetDefaultFolder(aFolder); }
  QString SupportedFileFilter() const { return FFrame->SupportedFileFilter(); }
  void SetSupportedFileFilter(const QString& aFilter) { FFrame->SetSupportedFileFilter(aFilter); }
  TfraGetOpenFileName* Frame() const { return FFrame; }

  void accept() override;

 protected:
  void keyPressEvent(QKeyEvent* aEvent) override;
  void showEvent(QShowEvent* aEvent) override;

 private:
  TfraGetOpenFileName* FFrame;
};
