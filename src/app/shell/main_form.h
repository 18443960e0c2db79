#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include "shell/editor_interfaces.h"
#include "shell/global_msg_mgr.h"

class TIpcSvr;

// The program's single top-level window. It owns the pages (tabs) with their editors and
// previews, serves their text over IPC, and hears the program-wide broadcasts for the life of
// the process.
class TfrmMainCustom : public QMainWindow,
                       public IMainForm,
                       public ICodeEditors,
                       public IEventsObserver {
  Q_OBJECT
 public:
  explicit TfrmMainCustom(QWidget* aParent = nullptr);
  ~TfrmMainCustom() override;

  // The file named on the command line; opened by the show-time procedure.
  void SetCommandLineFile(const QString& aFileName) { FCommandLineFile = aFileName; }

  TIpcSvr* IpcSvr() const { return FIpcSvr; }
  // True once the show-time procedure has run.
  bool ShowTimeSetupDone() const { return FShowTimeSetupDone; }

  // IMainForm
  void OpenFileFromCommandLine(const QString& aFileName, bool aReadOnly) override;

  // ICodeEditors
  ICodeEditor* GetCodeEditorById(std::int64_t aId) const override;
  ICodeEditor* GetCodeEditorByFileName(const QString& aFileName, bool aIgnorePath) const override;
  bool IsFileOpened(const QString& aFileName) const override;
  int GetCodeEditorCount() const override;
  ICodeEditor* GetActiveCodeEditor() const override { return nullptr; }

  // IEventsObserver
  void ReceiveMsg(const QString& aMsgName, bool& aStopDispatch, const TMsgValue& aValue,
                  const TMsgValue& aSenderId) override;

 protected:
  void showEvent(QShowEvent* aEvent) override;
  void closeEvent(QCloseEvent* aEvent) override;

 private:
  void ShowTimeSetup();
  // Asks every page, last to first, whether it may close; false at the first refusal.
  bool QueryCloseAllPages();
  void CloseAllPages();

  TIpcSvr* FIpcSvr;
  QString FCommandLineFile;
  bool FFirstShowDone = false;
  bool FShowTimeSetupDone = false;
};
