#pragma once

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class IMainForm;
class ICodeEditors;
class TNuCmdList;
namespace tesselo {
class TMyAppSettings;
class TSettingsWriter;
}  // namespace tesselo

// The application object: one per process, reached through TsApp(). Every part of the program
// asks it for folders, the main window's interfaces and the quitting flag.
class TTsApp {
 public:
  static TTsApp& Inst();
  // Ends the instance at shut-down (after the main window is gone).
  static void FreeInstance();

  // The folder of the running executable, with a trailing separator.
  QString GetAppFolder() const;
  // A portable copy keeps its data beside the program: it holds this (empty) file in its folder.
  // An installed copy has none and keeps its data in the user's own folders.
  static constexpr const char* kPortableMarkerName = "portable";
  bool IsPortableCopy() const;
  // Where the templates and other data of the program live, with a trailing separator; created
  // (with parents) on every call. A portable copy whose folder can be written uses
  // GetAppFolder() + "AppData/"; any other copy the user's data folder ($XDG_DATA_HOME/tesselo).
  QString GetAppDataFolder() const;
  // The user's configuration folder for the program ($XDG_CONFIG_HOME/tesselo), created.
  static QString GetUserConfigFolder();
  QString GetWebPreviewLoadingStatusMsgHtmlFileName() const;

  // The settings database file, chosen once: a portable copy's AppData folder when it is
  // writable, else the user's configuration folder. A portable copy whose folder is read-only
  // tells the user once where its settings went.
  QString GlobalSettingsFileName();
  // The lock file that serialises settings writes between running instances.
  QString SettingsLockFileName();
  // The settings, opened on first use. A settings file that is not a usable database is kept
  // aside, a fresh one is started, and the user is told in one sentence.
  tesselo::TMyAppSettings& AppSettings();
  // Records a file in the editor history, on the settings writer.
  void AddEditorFileHistory(const QString& aFileName);
  // Every settings write goes here: to a thread of its own, under the settings lock, in a
  // transaction, retried while another program holds the file; the window never waits for it.
  // aWhat names the change for the user should it not be saved.
  void PostSettingsWrite(const QString& aWhat,
                         std::function<void(tesselo::TMyAppSettings&)> aWrite);
  // Waits at most aMaxWaitMs for the queued settings writes; true when none is left.
  bool FlushSettingsWrites(int aMaxWaitMs);
  // At the end of a session: gives the queued writes a last, bounded chance and tells the user
  // when some could not be made.
  void FinishSettingsWrites();

  // The main window registers itself once it exists; the interfaces are fetched from it lazily.
  void SetMainForm(QWidget* aMainForm);
  // Both throw std::logic_error when there is no main window yet or it lacks the interface.
  IMainForm& GetMainForm();
  ICodeEditors& GetCodeEditorsMgr();
  bool IsMainFormAvailable() const { return FMainFormIntf != nullptr; }
  // The main window as a widget, or null when there is none (for parenting boxes and focus).
  QWidget* MainFormWindow() const { return FMainForm.data(); }
  // False while there is no main window.
  bool IsFileOpened(const QString& aFileName);

  // The HTML, CSS, JavaScript and plain-text extensions joined with aSeparator.
  static QString GetSupportedFiles(const QString& aSeparator);
  static bool IsFileSupported(const QString& aFile);

  // The whole text of a resource compiled into the program, ":/<type>/<name>"; empty when absent.
  static QString ReadStringResource(const QString& aResName, const QString& aResType);

  // Hourglass cursor on and off; not nested.
  static void EnterBusy();
  static void ExitBusy();

  // Starts another instance of the program with no file; it has its own window and IPC server.
  static bool OpenNewWindow();

  // Opens the URL in that browser when it is installed; false (and nothing happens) otherwise.
  static bool ViewWebPageInGoogleChrome(const QString& aUrl);
  static bool ViewWebPageInFirefox(const QString& aUrl);
  static bool ViewWebPageInIE(const QString& aUrl);

  static QString GetHomePageUrl();
  static void VisitFeedbackWebForm();

  // Every command of the program (see TNuCmd); null until the command module has registered it.
  TNuCmdList* GetCmdList() const { return FCmdList; }
  void SetCmdList(TNuCmdList* aCmdList) { FCmdList = aCmdList; }
  // Runs a command by name; an empty value when there is no such command (yet).
  QVariant ExecCmd(const QString& aCmdName);

  bool IsQuiting() const { return FIsQuiting; }
  void SetIsQuiting(bool aValue) { FIsQuiting = aValue; }

 private:
  TTsApp();
  QWidget* MainFormWidget() const;
  void HandOverSettingsWrites();
  void QueueSettingsWrite(const QString& aWhat,
                          std::function<void(tesselo::TMyAppSettings&)> aWrite);

  QPointer<QWidget> FMainForm;
  IMainForm* FMainFormIntf = nullptr;
  ICodeEditors* FCodeEditorsIntf = nullptr;
  bool FIsQuiting = false;
  TNuCmdList* FCmdList = nullptr;
  QString FGlobalSettingsFileName;
  // Whether GetAppDataFolder() is the portable folder beside the program; decided on first use.
  mutable int FPortableDataUsable = -1;
  std::unique_ptr<tesselo::TMyAppSettings> FAppSettings;
  std::unique_ptr<tesselo::TSettingsWriter> FSettingsWriter;
  struct TSettingsWrite {
    QString What;
    std::function<void(tesselo::TMyAppSettings&)> Write;
  };
  // Posted but not yet handed to the writer (that happens in a deferred procedure).
  std::vector<TSettingsWrite> FUnqueuedSettingsWrites;

 public:
  ~TTsApp();
};

inline TTsApp& TsApp() {
  return TTsApp::Inst();
}
