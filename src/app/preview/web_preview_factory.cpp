/*
 * Builds a live preview widget for an editor's page, parented to aParent.
 */
#include "preview/web_preview_factory.h"

#include "preview/web_preview_frame.h"

TfraWebPreview* CreateWebPreview(QWidget* aParent, ICodeEditor* aHtmlEdtr, QObject* aPageId) {
  return new TfraWebPreview(aParent, aHtmlEdtr, aPageId);
}
