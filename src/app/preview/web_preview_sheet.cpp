// Typing in a style sheet that the page links restyles the page without reloading it: the page
// fetches that one sheet again (lumeSwapSheet, sheet_replace.js), and the fetch is served the
// editor's text, saved or not.
//
// There is no fixed quiet period after a keystroke. The editor tells the preview at once; while a
// sheet is on its way to the page, later edits only mark it, and the newest text goes when the
// page has the last one. So an edit alone shows as soon as the page can take it, and fast typing
// costs one fetch per arrival, however many keystrokes it held.
#include <QPointer>

#include "preview/page_scripts.h"
#include "preview/web_preview_frame.h"

void TfraWebPreview::ReloadEditedStyleSheet(const QString& aSheetUrl) {
  if (FExiting || !isVisible()) {
    return;
  }
  // A sheet the page does not link leaves the page as it is; until the page has listed its
  // sheets, the page itself looks for it.
  QString linked = LinkedUrlOf(aSheetUrl);
  if (linked.isEmpty() && FLinkedFilesListed) {
    return;
  }
  if (linked.isEmpty()) {
    linked = aSheetUrl;
  }
  if (!FEditedSheets.contains(linked)) {
    FEditedSheets.append(linked);
  }
  SendEditedSheets();
}

void TfraWebPreview::SendEditedSheets() {
  // One sheet at a time; one that a new document has made moot does not hold up the next.
  if (FSheetInFlight != 0 && FSheetInFlightGeneration == FPageGeneration) {
    return;
  }
  FSheetInFlight = 0;
  // A page that is loading fetches the sheets itself; what was typed meanwhile follows its load.
  if (FExiting || FEditedSheets.isEmpty() || !FBrowserInitialized || FLoadingPreview ||
      !FJsEnvInitialized) {
    return;
  }
  const QString linked = FEditedSheets.takeFirst();
  FSheetInFlight = ++FSheetSendCount;
  FSheetInFlightGeneration = FPageGeneration;
  const QString valueId = QStringLiteral("sheet-swap-%1").arg(FSheetInFlight);
  QPointer<TfraWebPreview> self(this);
  ExecJsAndHandleReturnValue(
      QStringLiteral("lumeSwapSheet(%1, function() { lumeRefreshPickedRules(); "
                     "lumeApp.SendStringValueToHostApp(%2, ''); });")
          .arg(JsStringLiteral(linked), JsStringLiteral(valueId)),
      valueId, [self, sent = FSheetInFlight](const QString&) {
        if (!self || self->FSheetInFlight != sent) {
          return;
        }
        self->FSheetInFlight = 0;
        self->SendEditedSheets();
      });
}
