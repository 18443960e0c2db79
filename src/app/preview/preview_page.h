#pragma once

#include <QWebEnginePage>
#include <QWebEngineScript>

#include "shell/process_message.h"

class QWebChannel;
class TJsHostProxy;

// One preview's browser page: on the preview profile, with lumeApp installed in the program's
// own script world (apart from the page's scripts), link clicks turned into messages, and
// every popup refused.
class TPreviewPage final : public QWebEnginePage {
  Q_OBJECT
 public:
  // The script world of the program's page scripts.
  static constexpr quint32 kScriptWorld = QWebEngineScript::ApplicationWorld;

  explicit TPreviewPage(QObject* aParent);

  // Runs a script in the program's world.
  void RunScript(const QString& aScript);

 signals:
  void processMessageReceived(const TProcessMessage& aMessage);
  void winMsgReceived(int aHandle, int aMsg, int aWParam, int aLParam);
  // A console message of the page (message, source, line), for the developer's log.
  void consoleMessage(const QString& aMessage, const QString& aSource, int aLine);

 protected:
  bool acceptNavigationRequest(const QUrl& aUrl, NavigationType aType, bool aIsMainFrame) override;
  QWebEnginePage* createWindow(WebWindowType aType) override;
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel aLevel, const QString& aMessage,
                                int aLineNumber, const QString& aSourceId) override;

 private:
  void InstallBridgeScripts();

  QWebChannel* FChannel;
  TJsHostProxy* FProxy;
};
