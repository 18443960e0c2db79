#pragma once

#include <QDialog>
#include <QString>
#include <QWidget>

class QLineEdit;
class TfraFileBrowser;

// The file browser with a name field, for choosing where to save.
class TfraGetSaveFileName final : public QWidget {
  Q_OBJECT
 public:
  explicit TfraGetSaveFileName(QWidget* aParent = nullptr);

  // The current folder with a trailing separator plus the trimmed name.
  QString GetFullPathFileName() const;
  // A full path browses to its folder (when it exists) and puts the name in the field.
  void SetDefaultFileName(const QString& aFile);
  // Tells the user what is wrong and answers false; asks before overwriting.
  bool ValidateFileName();
  TfraFileBrowser* FileBrowser() const { return FFileBrowser; }
  QLineEdit* NameEdit() const { return FEdtFileName; }

 Q_SIGNALS:
  // Enter in the name field or a file opened in the list: the window takes it as OK.
  void confirmed();

 protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

 private:
  void FollowTypedPlace();
  void SetNameSilently(const QString& aName);

  TfraFileBrowser* FFileBrowser;
  QLineEdit* FEdtFileName;
  bool FSuspendTyping = false;
};

// "Save A File": the frame with OK and Cancel, centred on the main window.
class TfrmGetSaveFileName final : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmGetSaveFileName(QWidget* aParent = nullptr);

  QString GetFullPathFileName() const { return FFrame->GetFullPathFileName(); }
  void SetDefaultFileName(const QString& aFile) { FFrame->SetDefaultFileName(aFile); }
  TfraGetSaveFileName* Frame() const { return FFrame; }

  void accept() override;

 protected:
  void keyPressEvent(QKeyEvent* aEvent) override;
  void showEvent(QShowEvent* aEvent) override;

 private:
  TfraGetSaveFileName* FFrame;
};
