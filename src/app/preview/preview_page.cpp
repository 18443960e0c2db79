#include "preview/preview_page.h"

#include <QFile>
#include <QWebChannel>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include "preview/js_host_proxy.h"
#include "preview/preview_profile.h"

namespace {

QString ReadResourceText(const QString& aPath) {
  QFile file(aPath);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

TPreviewPage::TPreviewPage(QObject* aParent)
    : QWebEnginePage(PreviewProfile(), aParent),
      FChannel(new QWebChannel(this)),
      FProxy(new TJsHostProxy(this)) {
  FChannel->registerObject(QStringLiteral("lumeHost"), FProxy);
  setWebChannel(FChannel, kScriptWorld);
  connect(FProxy, &TJsHostProxy::processMessageReceived, this,
          &TPreviewPage::processMessageReceived);
  connect(FProxy, &TJsHostProxy::winMsgReceived, this, &TPreviewPage::winMsgReceived);
  InstallBridgeScripts();
}

void TPreviewPage::InstallBridgeScripts() {
  // The channel's client library, lumeApp, the watch on the page scripts' changes, the in-place
  // page update, the sheet swap and the console's relay go into every document of the program's
  // world before the page's own scripts run, so they exist whenever the program calls them and miss
  // none of those changes.
  QWebEngineScript bridge;
  bridge.setName(QStringLiteral("lume_app_bridge"));
  bridge.setSourceCode(
      ReadResourceText(QStringLiteral(":/qtwebchannel/qwebchannel.js")) + QStringLiteral("\n") +
      ReadResourceText(QStringLiteral(":/preview/scripts/lume_app_bridge.js")) +
      QStringLiteral("\n") +
      ReadResourceText(QStringLiteral(":/preview/scripts/script_changes.js")) +
      QStringLiteral("\n") + ReadResourceText(QStringLiteral(":/preview/scripts/dom_patch.js")) +
      QStringLiteral("\n") +
      ReadResourceText(QStringLiteral(":/preview/scripts/sheet_replace.js")) +
      QStringLiteral("\n") +
      ReadResourceText(QStringLiteral(":/preview/scripts/console_relay.js")));
  bridge.setInjectionPoint(QWebEngineScript::DocumentCreation);
  bridge.setWorldId(kScriptWorld);
  bridge.setRunsOnSubFrames(false);
  scripts().insert(bridge);

  // fetch() of the page's own site, in the page's world and in its frames.
  QWebEngineScript fetch;
  fetch.setName(QStringLiteral("site_fetch"));
  fetch.setSourceCode(ReadResourceText(QStringLiteral(":/preview/scripts/site_fetch.js")));
  fetch.setInjectionPoint(QWebEngineScript::DocumentCreation);
  fetch.setWorldId(QWebEngineScript::MainWorld);
  fetch.setRunsOnSubFrames(true);
  scripts().insert(fetch);

  // The console's rows, from the page's own world (where its console is) before its scripts
  // run; the top document only, as the relay listens there.
  QWebEngineScript console;
  console.setName(QStringLiteral("console_hook"));
  console.setSourceCode(QStringLiteral("(function() {\n") +
                        ReadResourceText(QStringLiteral(":/preview/scripts/console_hook.js")) +
                        QStringLiteral("\n") +
                        ReadResourceText(QStringLiteral(":/preview/scripts/console_preview.js")) +
                        QStringLiteral("\n})();"));
  console.setInjectionPoint(QWebEngineScript::DocumentCreation);
  console.setWorldId(QWebEngineScript::MainWorld);
  console.setRunsOnSubFrames(false);
  scripts().insert(console);
}

void TPreviewPage::RunScript(const QString& aScript) {
  runJavaScript(aScript, kScriptWorld);
}

bool TPreviewPage::acceptNavigationRequest(const QUrl& aUrl, NavigationType aType,
                                           bool aIsMainFrame) {
  (void)aUrl;
  // The preview stays on its page. A link the user clicks is reported by the program's page
  // script, which tells a real click from a script's; a link click that arrives here is one the
  // page made up (el.click()) or hid from that script, and opens nothing.
  return !(aType == NavigationTypeLinkClicked && aIsMainFrame);
}

QWebEnginePage* TPreviewPage::createWindow(WebWindowType aType) {
  (void)aType;
  return nullptr;  // popups are always refused
}

void TPreviewPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel aLevel,
                                            const QString& aMessage, int aLineNumber,
                                            const QString& aSourceId) {
  (void)aLevel;
  emit consoleMessage(aMessage, aSourceId, aLineNumber);
}
