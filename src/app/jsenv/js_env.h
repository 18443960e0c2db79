#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QTimer;
class TPreviewPage;
class TProcessMessage;

using TAnonProcReceiveValueFromJs = std::function<void(const QString&)>;

// What editors ask of the script environment. Everything is asynchronous: a script sends its
// result back with lumeApp.SendStringValueToHostApp(valueId, text) and the callback registered
// under that value id hears it on the main thread.
class IJsEnv {
 public:
  virtual ~IJsEnv() = default;
  // Runs aJs in the environment; false when it can run nothing (its page is gone).
  virtual bool ExecJs(const QString& aJs) = 0;
  // Registers aReturnValueProc under aValueId and runs aJs; nothing happens while aValueId is
  // still waiting for its answer.
  virtual void ExecJsAndHandleReturnValue(const QString& aJs, const QString& aValueId,
                                          TAnonProcReceiveValueFromJs aReturnValueProc) = 0;
  // "1", "2", ...: a fresh value id.
  virtual QString GenerateUniqueString() = 0;
};

// The hidden browser page that holds the published script libraries (js-beautify, Esprima,
// jQuery) and the program's outline script. It is never shown. One per process, made on first
// use and freed with the application object.
class TfrmJsEnv final : public QObject, public IJsEnv {
  Q_OBJECT
 public:
  static TfrmJsEnv& Inst();
  // Frees the instance at shut-down, before the browser profile its page uses.
  static void FreeInstance();

  bool ExecJs(const QString& aJs) override;
  void ExecJsAndHandleReturnValue(const QString& aJs, const QString& aValueId,
                                  TAnonProcReceiveValueFromJs aReturnValueProc) override;
  QString GenerateUniqueString() override;

  // Whether the libraries have been loaded; scripts asked for earlier wait for it.
  bool IsReady() const { return FReady; }
  int PendingAnswerCount() const { return static_cast<int>(FReceiveValueFromJsProcList.size()); }

  // A script that fails (a syntax error in the text it parses, say) never answers; its
  // callback is forgotten after this long, so nothing waits forever.
  static constexpr int kAnswerTimeoutMs = 60000;

 signals:
  void ready();

 private:
  explicit TfrmJsEnv(QObject* aParent);
  void OnLoadFinished(bool aOk);
  void RunStartupBatches();
  void OnProcessMessage(const TProcessMessage& aMessage);

  struct TWaiting {
    TAnonProcReceiveValueFromJs Proc;
    QTimer* Timeout = nullptr;
  };

  TPreviewPage* FPage;
  QHash<QString, TWaiting> FReceiveValueFromJsProcList;
  quint32 FUidForExecJsAndHandleReturnValue = 0;
  bool FReady = false;
  QStringList FQueuedScripts;
};
