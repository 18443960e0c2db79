#pragma once

#include "controls/floating_window.h"

class QAction;
class QToolButton;

// The floating toolbar of the HTML editor: bold, italic, underline and link for the selection.
// The first three show pressed while the selection is wrapped in their tag pair.
class TfrmHtmlFloatingToolbar : public TfrmBaseFloatingToolbar {
  Q_OBJECT
 public:
  static constexpr int kWidth = 122;
  TfrmHtmlFloatingToolbar(QWidget* aOwner, ICodeEditor* aEdtr);

  QAction* ActHtmlBold() const { return FActHtmlBold; }
  QAction* ActHtmlItalic() const { return FActHtmlItalic; }
  QAction* ActHtmlUnderline() const { return FActHtmlUnderline; }
  QAction* ActHtmlInsLink() const { return FActHtmlInsLink; }
  void UpdateActions() override;

 private:
  QAction* AddButton(const QString& aName, const QString& aActionName, const QString& aText,
                     const QFont& aFont, const QString& aHint);

  QAction* FActHtmlBold;
  QAction* FActHtmlItalic;
  QAction* FActHtmlUnderline;
  QAction* FActHtmlInsLink;
};
