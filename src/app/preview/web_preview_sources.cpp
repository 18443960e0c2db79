/*
 * Supplies the page with the source of the style sheets it asks for, as rules JSON passed to
 * lumeSetSheetSource through FExecJs. Each request is answered from the first source that applies:
 * the text the page sent for a <style> block, an open editor's text, a local file, null for
 * schemes other than http(s), an earlier download, or else a download started on a detached
 * thread. A finished download comes back on the main thread, where it is cached by href, sent, and
 * FReportAgain asks the page to report its needs again. FWaiting lets only one download run per
 * key at a time.
 */
#include "preview/web_preview_sources.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonObject>
#include <QPointer>
#include <thread>
#include <utility>

#include "core/css/css_dom.h"
#include "core/css/css_source_json.h"
#include "core/files/charset.h"
#include "core/files/url_download.h"
#include "core/files/url_utils.h"
#include "preview/editor_for_url.h"
#include "preview/page_scripts.h"
#include "shell/editor_interfaces.h"

TSheetSourceSupplier::TSheetSourceSupplier(QObject* aParent,
                                           std::function<void(const QString&)> aExecJs,
                                           std::function<void()> aReportAgain)
    : QObject(aParent), FExecJs(std::move(aExecJs)), FReportAgain(std::move(aReportAgain)) {
  setObjectName(QStringLiteral("sheetSourceSupplier"));
}

void TSheetSourceSupplier::Supply(const QJsonArray& aNeeds) {
  // True once any request was answered straight away.
  bool sent = false;
  for (const QJsonValue& need : aNeeds) {
    const QJsonObject object = need.toObject();
    // The call comes before "|| sent", so every request is handled even after one has been
    // answered.
    sent = SupplyOne(object.value(QStringLiteral("key")).toString(),
                     object.value(QStringLiteral("href")).toString(),
                     object.value(QStringLiteral("text")).toString(),
                     object.value(QStringLiteral("crossOrigin")).toBool()) ||
           sent;
  }
  // A download on its way reports again when it has arrived.
  if (sent) {
    FReportAgain();
  }
}

bool TSheetSourceSupplier::SupplyOne(const QString& aKey, const QString& aHref,
                                     const QString& aText, bool aCrossOrigin) {
  // An empty key is ignored; a key whose download is still running gets no second download.
  if (aKey.isEmpty() || FWaiting.contains(aKey)) {
    return false;
  }
  if (aHref.isEmpty()) {
    // Passing true for aCrossOrigin makes Send include the text as well as the rules.
    FStyleBlocks.insert(aKey, aText);  // a <style> block: the page sent its text along
    Send(aKey, aText, true);
    return true;
  }
  // An open editor takes precedence over the disk and the network, so unsaved text is what the
  // page gets.
  if (ICodeEditor* editor = FindEditorForRequestUrl(aHref)) {
    Send(aKey, editor->GetEditorText(), aCrossOrigin);
    return true;
  }
  const std::string href = aHref.toStdString();
  if (tesselo::IsFileUrl(href)) {
    const std::optional<std::string> path = tesselo::TryFileUrlToPath(href);
    // When the URL does not convert to a path, the file is never opened and null is sent.
    QFile file(path ? QString::fromStdString(*path) : QString());
    std::optional<QString> text;
    if (path && file.open(QIODevice::ReadOnly)) {
      const QByteArray bytes = file.readAll();
      text = QString::fromStdString(tesselo::BytesToTextAutoDetect(
          std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
    }
    Send(aKey, text, aCrossOrigin);
    return true;
  }
  // Any other scheme gets null rules and null text.
  if (!aHref.startsWith(QStringLiteral("http:"), Qt::CaseInsensitive) &&
      !aHref.startsWith(QStringLiteral("https:"), Qt::CaseInsensitive)) {
    Send(aKey, std::nullopt, aCrossOrigin);
    return true;
  }
  // The cache is keyed by href, so requests with different keys for the same sheet share one
  // download; a failed download is not cached and is tried again on the next report.
  if (const auto known = FDownloaded.constFind(aHref); known != FDownloaded.constEnd()) {
    Send(aKey, *known, aCrossOrigin);
    return true;
  }
  // A remote sheet is fetched as the "Open remote file" window fetches it, on a thread of its
  // own; an answer that is not the sheet (an error page) leaves the pane with the browser's text.
  FWaiting.insert(aKey);
  QPointer<TSheetSourceSupplier> self(this);
  std::thread([self, aKey, aHref, href, aCrossOrigin] {
    std::optional<QString> text;
    try {
      if (const std::optional<std::string> body = tesselo::DownloadUrlText(href)) {
        text = QString::fromStdString(*body);
      }
    } catch (const std::exception&) {
      // Any exception counts as no text, the same as an empty answer.
      text.reset();
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(),
                              [self, aKey, aHref, text, aCrossOrigin] {
                                if (!self) {
                                  return;
                                }
                                // The key is removed before sending, so a later report may request
                                // it again.
                                self->FWaiting.remove(aKey);
                                if (text) {
                                  self->FDownloaded.insert(aHref, *text);
                                }
                                self->Send(aKey, text, aCrossOrigin);
                                self->FReportAgain();
                              });
  }).detach();
  // False because nothing was sent yet; the callback above calls FReportAgain once the answer is
  // in.
  return false;
}

void TSheetSourceSupplier::Send(const QString& aKey, const std::optional<QString>& aText,
                                bool aCrossOrigin) {
  // "null" stays when there is no text or the CSS does not parse.
  QString rules = QStringLiteral("null");
  if (aText) {
    const std::string text = aText->toStdString();
    tesselo::TNuCssRuleList list(true);
    if (list.ParseCSSText(text)) {
      rules = QString::fromStdString(tesselo::CssSourceRulesJson(list, text));
    }
  }
  // The text itself only where the page needs it: to read another origin's rules, and to tell
  // when a <style> block has changed.
  const bool withText = aText && (aCrossOrigin || aKey.startsWith(QStringLiteral("style#")));
  FExecJs(QStringLiteral("lumeSetSheetSource(%1, %2, %3);")
              .arg(JsStringLiteral(aKey), rules,
                   withText ? JsStringLiteral(*aText) : QStringLiteral("null")));
}
