// The code-block highlight: a faint red layer over the block the caret is in. It lies on the
// editor's text area as a child of the editor's viewport, lets the mouse through and never takes
// the focus, so it moves and hides with the editor; it is hidden while the focus is elsewhere.
#include <QApplication>

#include "editors/code_editor.h"
#include "editors/editor_frame.h"
#include "shell/delay_queue.h"

QWidget* TfraBaseEditor::CodeBlockHighlightLayer() const {
  return FCodeBlockHighlightLayer.data();
}

void TfraBaseEditor::CreateCodeBlockLayer() {
  if (FCodeBlockHighlightLayer) {
    return;
  }
  auto* layer = new QWidget(FEditor->viewport());
  layer->setObjectName(QStringLiteral("CodeBlockHighlightLayer"));
  layer->setAttribute(Qt::WA_TransparentForMouseEvents);
  layer->setAttribute(Qt::WA_StyledBackground);
  layer->setFocusPolicy(Qt::NoFocus);
  // Red at 15 of 255.
  layer->setStyleSheet(QStringLiteral("background-color: rgba(255, 0, 0, 15);"));
  layer->resize(0, 0);
  layer->hide();
  FCodeBlockHighlightLayer = layer;
  connect(qApp, &QApplication::focusChanged, layer, [this](QWidget*, QWidget* aNow) {
    if (aNow && aNow != FEditor && !FEditor->isAncestorOf(aNow)) {
      HideCodeBlockLayer();
    } else if (aNow) {
      QueueCodeBlockLayerUpdate();
    }
  });
}

void TfraBaseEditor::HideCodeBlockLayer() {
  if (FCodeBlockHighlightLayer) {
    FCodeBlockHighlightLayer->hide();
  }
}

void TfraBaseEditor::QueueCodeBlockLayerUpdate() {
  if (!FCodeBlockHighlightLayer) {
    return;
  }
  PostDelayedProc(
      [self = QPointer<TfraBaseEditor>(this)] {
        if (self) {
          self->RepositionCodeBlockLayer();
        }
      },
      QStringLiteral("TfraBaseEditor.RepositionCodeBlockLayer"));
}

void TfraBaseEditor::HandleMainWindowMove() {
  if (FCodeBlockHighlightLayer && FCodeBlockHighlightLayer->isVisible()) {
    QueueCodeBlockLayerUpdate();
  }
}

void TfraBaseEditor::RepositionCodeBlockLayer() {
  if (!FCodeBlockHighlightLayer) {
    return;
  }
  if (!isVisible() || !FEditor->isVisible() ||
      static_cast<TPageSplitterState>(SplitState()) == TPageSplitterState::pssEditorMinimized) {
    return;
  }
  FCurrCodeBlockRect = CodeBlockRect();
  if (!FCurrCodeBlockRect.isValid()) {
    FCodeBlockHighlightLayer->hide();
    return;
  }
  // Only over the text: right of the margins, inside the viewport.
  const QWidget* view = FEditor->viewport();
  const int textLeft = FEditor->GetMarginsTotalWidth() +
                       static_cast<int>(FEditor->Send(TnuCodeEditor::SCI_GETMARGINLEFT));
  QRect clipped = FCurrCodeBlockRect;
  clipped.setLeft(std::max(clipped.left(), textLeft));
  clipped.setTop(std::max(clipped.top(), 0));
  clipped.setRight(std::min(clipped.right(), view->width() - 1));
  clipped.setBottom(std::min(clipped.bottom(), view->height() - 1));
  if (clipped.width() < 1 || clipped.height() < 1) {
    FCodeBlockHighlightLayer->hide();
    return;
  }
  if (FCodeBlockHighlightLayer->geometry() != clipped) {
    FCodeBlockHighlightLayer->setGeometry(clipped);
  }
  if (!FCodeBlockHighlightLayer->isVisible()) {
    FCodeBlockHighlightLayer->show();
  }
}
