/*
 * Builds the JavaScript texts the preview runs in a page. BuildPageInjectionScript joins three
 * bundled script files with generated lines that set page globals, the inspect state and the
 * re-selection. The other builders return short scripts. The value-reading scripts answer through
 * lumeApp.SendStringValueToHostApp under a caller-chosen id. Every string put into a script goes
 * through JsStringLiteral.
 */
#include "preview/page_scripts.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace {

// Reads from the Qt resource tree. A resource that cannot be opened yields an empty string, so the
// injected script simply lacks that part.
QString ScriptResource(const QString& aName) {
  QFile file(QStringLiteral(":/preview/scripts/") + aName);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

QString JsStringLiteral(const QString& aText) {
  // A JSON array of one string is valid JavaScript; take the string out of it.
  const QByteArray json = QJsonDocument(QJsonArray{aText}).toJson(QJsonDocument::Compact);
  // For aText = a"b, the JSON is ["a\"b"]. Dropping the first and last characters leaves the
  // literal "a\"b", quotes and escapes included.
  return QString::fromUtf8(json.mid(1, json.size() - 2));
}

QString InspectStateScript(bool aInspectOn) {
  // The typeof test skips the reset when lumeResetStatus is not defined, which is the case when
  // BuildPageInjectionScript runs this before event_handlers.js.
  return (aInspectOn ? QStringLiteral("window.lumeInspectOn = true;")
                     : QStringLiteral("window.lumeInspectOn = false;")) +
         QStringLiteral("if (typeof lumeResetStatus === 'function') { lumeResetStatus(); }");
}

// The element is found by the browser's own selector matching: it runs after every in-place
// update, and a walk over every element in script costs tens of milliseconds on a big page. Even
// the selector matching walks the whole page when the element is not there, so without a
// selected element nothing runs, and the element selected before an update that kept it is
// taken as it is.
QString HighlightSelectedScript(std::int64_t aNodeId) {
  // A negative id means no element is selected. The empty result appends nothing to the injection
  // script.
  if (aNodeId < 0) {
    return {};
  }
  // lumeid holds space-separated ids, and ~= matches one whole word. Id 42 finds lumeid="7 42" but
  // not lumeid="142". The split and indexOf test applies the same rule to the kept element.
  // Highlighting only runs when the found element differs from the one already selected.
  return QStringLiteral(
             "lumeReady(function() {"
             "  var node = window.lumeSelectedBeforeUpdate;"
             "  window.lumeSelectedBeforeUpdate = null;"
             "  if (!node || !node.isConnected ||"
             "      (node.getAttribute('lumeid') || '').split(' ').indexOf('%1') < 0) {"
             "    node = document.body && document.body.querySelector('[lumeid~=\"%1\"]');"
             "  }"
             "  if (node && node !== window.lumeSelectedNode) {"
             "    window.lumeSelectedNode = node;"
             "    LumeHighlightSelectedNode();"
             "  }"
             "});")
      .arg(aNodeId);
}

QString SelectElementScript(std::int64_t aNodeId) {
  // Clears any text selection and hands the element to LumeHandleInspectElement with -1, -1 and
  // false. It then scrolls only when the element is not in view, leaving 80 pixels above it.
  // lumeScrollingByCode is true only during these two scroll calls, so a scroll handler that reads
  // it can tell the movement came from code.
  return QStringLiteral(
             "lumeReady(function() {"
             "  var node = document.body && document.body.querySelector('[lumeid~=\"%1\"]');"
             "  if (node && node !== window.lumeSelectedNode) {"
             "    var sel = window.getSelection();"
             "    if (sel) { sel.removeAllRanges(); }"
             "    LumeHandleInspectElement(node, -1, -1, false);"
             "    if (!isElementInViewport(node)) {"
             "      window.lumeScrollingByCode = true;"
             "      node.scrollIntoView(true);"
             "      window.scrollBy(0, -80);"
             "      window.lumeScrollingByCode = false;"
             "    }"
             "  }"
             "});")
      .arg(aNodeId);
}

QString ReadScrollPositionScript(const QString& aValueId) {
  // The value id is quoted through JsStringLiteral, so any id text becomes one valid string
  // argument.
  return QStringLiteral(
             "lumeApp.SendStringValueToHostApp(%1, JSON.stringify({x: window.pageXOffset, "
             "y: window.pageYOffset}));")
      .arg(JsStringLiteral(aValueId));
}

QString RestoreScrollPositionScript(int aX, int aY) {
  // The coordinates are integers and are inserted unquoted. The same lumeScrollingByCode flag
  // wraps the scroll call here as well.
  return QStringLiteral(
             "(function() {  window.lumeScrollingByCode = true;  window.scroll(%1, %2);  "
             "window.lumeScrollingByCode = false;}());")
      .arg(aX)
      .arg(aY);
}

QString CollectLinkedFilesScript(const QString& aValueId) {
  // Lists style sheets first, then scripts, each in document order. Only a rel of exactly
  // "stylesheet" in any letter case counts, so "alternate stylesheet" is left out. A script counts
  // when it has a src attribute, and the resolved .src property is what gets reported.
  return QStringLiteral(
             "(function() {"
             "  var files = [];"
             "  var links = document.getElementsByTagName('link');"
             "  for (var i = 0; i < links.length; i++) {"
             "    if ((links[i].rel || '').toLowerCase() === 'stylesheet' && links[i].href) {"
             "      files.push({fileType: 'css', link: lumeProgramUrl(links[i].href)});"
             "    }"
             "  }"
             "  var scripts = document.getElementsByTagName('script');"
             "  for (var j = 0; j < scripts.length; j++) {"
             "    if (scripts[j].getAttribute('src')) {"
             "      files.push({fileType: 'js', link: lumeProgramUrl(scripts[j].src)});"
             "    }"
             "  }"
             "  lumeApp.SendStringValueToHostApp(%1, JSON.stringify(files));"
             "}());")
      .arg(JsStringLiteral(aValueId));
}

QString BuildPageInjectionScript(const TPageScriptState& aState) {
  QString script = ScriptResource(QStringLiteral("inherited_css_properties.js"));
  script += QStringLiteral("\n") + ScriptResource(QStringLiteral("my_js_funcs.js"));
  script += QStringLiteral(
                "\nwindow.lumeScrollingByCode = false;window.lumeHtmlEditorHandle = %1;"
                "window.lumeHtmlPreviewPaneHandle = %2;")
                .arg(aState.HtmlEditorHandle)
                .arg(aState.PreviewHandle);
  // Site roots are set only when both the host and the root URL are given; otherwise lumeSiteRoots
  // is not assigned at all.
  if (!aState.SiteHost.isEmpty() && !aState.SiteRootFileUrl.isEmpty()) {
    script += QStringLiteral("window.lumeSiteRoots = {}; window.lumeSiteRoots[%1] = %2;")
                  .arg(JsStringLiteral(aState.SiteHost), JsStringLiteral(aState.SiteRootFileUrl));
  }
  script += aState.LockBrowserUIUpdate ? QStringLiteral("window.lumeLockBrowserUIUpdate = true;")
                                       : QStringLiteral("window.lumeLockBrowserUIUpdate = false;");
  script += InspectStateScript(aState.InspectOn);
  script += QStringLiteral("\n") + ScriptResource(QStringLiteral("event_handlers.js"));
  // The re-selection comes last, after every earlier part of the script has run.
  script += QStringLiteral("\n") + HighlightSelectedScript(aState.SelectedHtmlNodeId);
  return script;
}
