#pragma once

#include <QString>
#include <cstdint>

// The texts of the scripts the preview runs in a page (in the program's own script world).

// What the preview puts into every freshly loaded page, in this order: the helper functions,
// the page globals, the inspect state, the event handlers and the re-selection of the element
// selected before the load.
struct TPageScriptState {
  int HtmlEditorHandle = -1;
  int PreviewHandle = -1;
  bool LockBrowserUIUpdate = false;
  bool InspectOn = false;
  std::int64_t SelectedHtmlNodeId = -1;
  // The page's site host and its root folder as a file URL (none for a page of no site): the
  // scripts name the site's files to the program by their file URLs.
  QString SiteHost;
  QString SiteRootFileUrl;
};
QString BuildPageInjectionScript(const TPageScriptState& aState);

QString InspectStateScript(bool aInspectOn);
QString HighlightSelectedScript(std::int64_t aNodeId);
// Selects the element the editor's caret moved into, reports its rules and scrolls it into
// view when it is not fully visible.
QString SelectElementScript(std::int64_t aNodeId);
// Sends [pageXOffset, pageYOffset] as JSON {x, y} under aValueId.
QString ReadScrollPositionScript(const QString& aValueId);
QString RestoreScrollPositionScript(int aX, int aY);
// Sends the page's linked style sheets and scripts as a JSON array under aValueId.
QString CollectLinkedFilesScript(const QString& aValueId);
// A JavaScript string literal holding aText.
QString JsStringLiteral(const QString& aText);
