#include "editors/editor_factory.h"

#include "editors/editor_frame.h"

TfraBaseEditor* CreateEditorFrame(TNuLangType aLangType, const QString& aFileName, TFilePageInfo* aPage,
                                  QWidget* aParent) {
  if (aLangType == TNuLangType::ltUndefined) {
    return nullptr;
  }
  return new TfraBaseEditor(aFileName, aPage, aParent);
}
