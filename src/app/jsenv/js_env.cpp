/*
 * Runs scripts in one hidden browser page and routes their string answers back to callbacks. The
 * single instance is made on first call to Inst and parented to the application object. Its
 * constructor loads an empty page; once that load finishes, the bridge and library batches run,
 * then every script ExecJs queued meanwhile, and ready is emitted. ExecJsAndHandleReturnValue
 * keeps one callback and one single-shot timer per value id in FReceiveValueFromJsProcList.
 * Whichever comes first, the page's answer message or the timer, takes the entry out, so a
 * callback runs at most once and a late answer finds nothing.
 */
#include "jsenv/js_env.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include "preview/page_msgs.h"
#include "preview/preview_page.h"
#include "shell/process_message.h"

namespace {

// Reads a resource as UTF-8 text. A path that cannot be opened gives an empty string, so a missing
// library adds nothing to its batch instead of throwing.
QString ResourceText(const QString& aPath) {
  QFile file(aPath);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

namespace {
// A guarded pointer: it turns null once the application object deletes the instance, so Inst then
// makes a new one instead of returning a dangling reference.
QPointer<TfrmJsEnv> gInstance;
}

// Deleting through the guarded pointer also clears it. With no instance this deletes null, which
// does nothing.
void TfrmJsEnv::FreeInstance() {
  delete gInstance.data();
}

TfrmJsEnv& TfrmJsEnv::Inst() {
  QPointer<TfrmJsEnv>& instance = gInstance;
  if (!instance) {
    // Owned by the application object, so the page goes before the browser engine does.
    instance = new TfrmJsEnv(QCoreApplication::instance());
  }
  return *instance;
}

// The page is a Qt child of this object and goes with it. Both signals are connected before
// setHtml, so the loadFinished of this first load cannot be missed.
TfrmJsEnv::TfrmJsEnv(QObject* aParent) : QObject(aParent), FPage(new TPreviewPage(this)) {
  connect(FPage, &QWebEnginePage::loadFinished, this, &TfrmJsEnv::OnLoadFinished);
  connect(FPage, &TPreviewPage::processMessageReceived, this, &TfrmJsEnv::OnProcessMessage);
  FPage->setHtml(
      QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                     "<title>Tesselo scripts</title></head><body></body></html>"));
}

// A failed load leaves FReady false, so scripts keep queuing. A later load after success is
// ignored, so the batches run only once.
void TfrmJsEnv::OnLoadFinished(bool aOk) {
  if (!aOk || FReady) {
    return;
  }
  RunStartupBatches();
  FReady = true;
  // The queue is swapped out for an empty list before running, and its scripts run in the order
  // they were asked for. Any ExecJs after FReady is set runs directly and never lands in the old
  // list.
  const QStringList queued = std::exchange(FQueuedScripts, {});
  for (const QString& script : queued) {
    FPage->RunScript(script);
  }
  emit ready();
}

void TfrmJsEnv::RunStartupBatches() {
  // The bridge first, so the libraries' users can answer; then the three batches in order.
  FPage->RunScript(ResourceText(QStringLiteral(":/qtwebchannel/qwebchannel.js")) +
                   QStringLiteral("\n") +
                   ResourceText(QStringLiteral(":/preview/scripts/lume_app_bridge.js")));
  // The files of a batch are joined with a newline, so one file's last line cannot run into the
  // next file's first.
  FPage->RunScript(ResourceText(QStringLiteral(":/jsenv/beautify_html.js")) + QStringLiteral("\n") +
                   ResourceText(QStringLiteral(":/jsenv/beautify_css.js")) + QStringLiteral("\n") +
                   ResourceText(QStringLiteral(":/jsenv/beautify_js.js")));
  FPage->RunScript(ResourceText(QStringLiteral(":/jsenv/esprima.js")) + QStringLiteral("\n") +
                   ResourceText(QStringLiteral(":/jsenv/my_js_parser.js")));
  FPage->RunScript(ResourceText(QStringLiteral(":/jsenv/jquery.js")));
}

// Returns false only when FPage is null. True means the script was run or queued, not that it
// succeeded.
bool TfrmJsEnv::ExecJs(const QString& aJs) {
  if (!FPage) {
    return false;
  }
  if (FReady) {
    FPage->RunScript(aJs);
  } else {
    FQueuedScripts.append(aJs);  // runs once the libraries are in
  }
  return true;
}

void TfrmJsEnv::ExecJsAndHandleReturnValue(const QString& aJs, const QString& aValueId,
                                           TAnonProcReceiveValueFromJs aReturnValueProc) {
  // A value id that is still waiting keeps its first callback. The new request is dropped without
  // running aJs.
  if (FReceiveValueFromJsProcList.contains(aValueId)) {
    return;
  }
  // The timer is a child of this object, so it is freed with the environment even if it never
  // fires.
  auto* timeout = new QTimer(this);
  timeout->setSingleShot(true);
  // On timeout the entry is removed and its callback is never called. The timer is freed with
  // deleteLater because it is still inside its own signal.
  connect(timeout, &QTimer::timeout, this, [this, aValueId] {
    const TWaiting waiting = FReceiveValueFromJsProcList.take(aValueId);
    if (waiting.Timeout) {
      waiting.Timeout->deleteLater();
    }
  });
  // The entry is registered before the script is run, so it exists whatever the page does with the
  // script.
  FReceiveValueFromJsProcList.insert(aValueId, {std::move(aReturnValueProc), timeout});
  timeout->start(kAnswerTimeoutMs);
  ExecJs(aJs);
}

// The counter is incremented before use, so the first id is "1". A quint32 wraps to 0 after
// 4294967295.
QString TfrmJsEnv::GenerateUniqueString() {
  return QString::number(++FUidForExecJsAndHandleReturnValue);
}

// Only kSendStrValueFromJsToHost messages are handled. String 0 is the value id and string 1 the
// answer.
void TfrmJsEnv::OnProcessMessage(const TProcessMessage& aMessage) {
  if (aMessage.GetName() != PageMsgs::kSendStrValueFromJsToHost) {
    return;  // nothing else of this page concerns anyone
  }
  // take on an unknown id gives an empty TWaiting, with no timer and no callback. That covers an
  // answer after its timeout, or an id never registered, and nothing below then runs.
  const TWaiting waiting = FReceiveValueFromJsProcList.take(aMessage.GetString(0));
  if (waiting.Timeout) {
    // The timer is stopped first, so it cannot fire between now and the moment deleteLater frees
    // it.
    waiting.Timeout->stop();
    waiting.Timeout->deleteLater();
  }
  if (waiting.Proc) {
    waiting.Proc(aMessage.GetString(1));
  }
}
