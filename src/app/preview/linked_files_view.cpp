#include "preview/linked_files_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>

// Shows the linked-file list. SetFiles rebuilds one row per file, in the order the files were
// given. SelectUrl marks rows by the full URL stored in each row. A click or Enter reports the
// row's index through fileChosen. That index matches the files given because no rows are added or
// reordered any other way.
TLinkedFilesView::TLinkedFilesView(QWidget* aParent) : QTreeWidget(aParent) {
  setAccessibleName(QStringLiteral("Files the page links to"));
  setHeaderHidden(true);
  setRootIsDecorated(false);
  setColumnCount(1);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setMouseTracking(true);
  // indexOfTopLevelItem equals the file's position in the vector last passed to SetFiles, since
  // that call adds one item per file in order.
  connect(this, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* aItem) { emit fileChosen(indexOfTopLevelItem(aItem)); });
}

void TLinkedFilesView::SetFiles(const std::vector<tesselo::TExternalFileInfo>& aFiles) {
  clear();
  for (const auto& file : aFiles) {
    auto* item = new QTreeWidgetItem(this);
    item->setText(0, QString::fromStdString(file.DisplayText()));
    item->setToolTip(0, QString::fromStdString(file.FullUrl));
    // The full URL is kept under Qt::UserRole for SelectUrl to match against. The shown text comes
    // from DisplayText and may differ from it.
    item->setData(0, Qt::UserRole, QString::fromStdString(file.FullUrl));
    QFont font = item->font(0);
    font.setBold(file.Opened);
    item->setFont(0, font);
    item->setForeground(0, file.Opened ? QColor(0, 0, 0) : QColor(0x80, 0x80, 0x80));
  }
  // Forces a repaint so the empty-list note drawn in paintEvent appears or goes away along with
  // the rows.
  viewport()->update();
}

void TLinkedFilesView::SelectUrl(const QString& aFullUrl) {
  clearSelection();
  for (int i = 0; i < topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = topLevelItem(i);
    // An empty URL matches nothing, so the call then only clears the selection. The loop does not
    // stop at a match; it goes on through every entry.
    if (!aFullUrl.isEmpty() &&
        item->data(0, Qt::UserRole).toString().compare(aFullUrl, Qt::CaseInsensitive) == 0) {
      item->setSelected(true);
      setCurrentItem(item);
      scrollToItem(item);
    }
  }
}

void TLinkedFilesView::paintEvent(QPaintEvent* aEvent) {
  QTreeWidget::paintEvent(aEvent);
  // The note is drawn over the viewport after the base paint, and only while there are no rows.
  if (topLevelItemCount() == 0) {
    QPainter painter(viewport());
    QFont font = painter.font();
    font.setPointSize(9);
    painter.setFont(font);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawText(viewport()->rect().adjusted(6, 6, -6, -6), Qt::TextWordWrap,
                     QStringLiteral("external css/js files will be listed here."));
  }
}

void TLinkedFilesView::keyPressEvent(QKeyEvent* aEvent) {
  // Return and Enter report the current entry just as a click does. Other keys, or Enter with no
  // current item, go to QTreeWidget.
  if ((aEvent->key() == Qt::Key_Return || aEvent->key() == Qt::Key_Enter) && currentItem()) {
    emit fileChosen(indexOfTopLevelItem(currentItem()));
    return;
  }
  QTreeWidget::keyPressEvent(aEvent);
}
