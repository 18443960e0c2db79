/*
 * Draws and drives the recent-files list. TRecentFilesListView keeps its own copy of the history
 * entries alongside plain text items, and TRecentFileDelegate paints each row from that copy,
 * asking the view for the name and folder HTML. Mouse moves set a hot row and column, which
 * NameHtml and FolderHtml turn into underlining. A left-button release emits entryChosen, saying
 * whether the folder part was hit, and tooltip events show the full path.
 */
#include "startpage/recent_files_list.h"

#include <QAbstractTextDocumentLayout>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QToolTip>

#include "controls/text_elision.h"
#include "core/files/path_utils.h"
#include "core/startpage/history_markup.h"

namespace {

const QColor kSelectedFill(0xC6, 0xDD, 0xF9);  // a light blue under the highlight frame
constexpr int kTextInset = 4;
constexpr int kIconSize = 16;
constexpr int kFolderGap = 10;

QString FromStd(const std::string& aText) {
  return QString::fromStdString(aText);
}

// Every remote entry gets the provider's network icon, while a local one gets the icon of its
// file. The provider is a function-local static, made on the first paint and then reused.
QIcon EntryIcon(const tesselo::TFileInfoRec& aEntry) {
  static QFileIconProvider provider;
  if (!aEntry.IsLocalFilePath()) {
    return provider.icon(QFileIconProvider::Network);
  }
  return provider.icon(QFileInfo(FromStd(aEntry.FullPath)));
}

class TRecentFileDelegate final : public QStyledItemDelegate {
 public:
  explicit TRecentFileDelegate(TRecentFilesListView* aList)
      : QStyledItemDelegate(aList), FList(aList) {}

  void paint(QPainter* aPainter, const QStyleOptionViewItem& aOption,
             const QModelIndex& aIndex) const override {
    aPainter->save();
    const QRect rect = aOption.rect;
    // Selection is drawn as a fill plus a one-pixel frame. The rect is shrunk by one pixel on the
    // right and bottom so the frame's lines stay inside the row.
    if (aOption.state & QStyle::State_Selected) {
      aPainter->fillRect(rect, kSelectedFill);
      aPainter->setPen(aOption.palette.color(QPalette::Highlight));
      aPainter->drawRect(rect.adjusted(0, 0, -1, -1));
    }
    const int row = aIndex.row();
    const tesselo::TFileInfoRec* entry = FList->EntryAt(row);
    if (entry) {
      EntryIcon(*entry).paint(aPainter, rect.left() + kTextInset,
                              rect.top() + (rect.height() - kIconSize) / 2, kIconSize, kIconSize);
      // The icon sits 4 pixels in and the name starts 6 pixels after the 16-pixel icon. For a row
      // at x=0, nameLeft is 4+16+6=26 and nameWidth is 400-26=374, so the name stops at the edge
      // of the name column.
      const int nameLeft = rect.left() + kTextInset + kIconSize + 6;
      const int nameWidth = TRecentFilesListView::kNameColumnWidth - (nameLeft - rect.left());
      // A URL has no folder part, so its text runs on toward the row's right edge instead of
      // stopping at the name column.
      const bool urlEntry = !entry->IsLocalFilePath();
      DrawHtml(aPainter, FList->NameHtml(row, urlEntry ? rect.width() - nameLeft : nameWidth),
               QRect(nameLeft, rect.top(), urlEntry ? rect.width() : nameWidth, rect.height()),
               aOption);
      if (!urlEntry) {
        // The folder column starts kFolderGap past the name column: for a row at x=0 that is
        // 400+10=410, and the column is 500 pixels wide.
        const int folderLeft = rect.left() + TRecentFilesListView::kNameColumnWidth + kFolderGap;
        DrawHtml(
            aPainter, FList->FolderHtml(row, TRecentFilesListView::kFolderColumnWidth),
            QRect(folderLeft, rect.top(), TRecentFilesListView::kFolderColumnWidth, rect.height()),
            aOption);
      }
    }
    aPainter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override {
    QSize size = QStyledItemDelegate::sizeHint(aOption, aIndex);
    // Each row is at least the font height plus 12 pixels; since the constructor sets uniform item
    // sizes, this one height serves every row.
    size.setHeight(qMax(size.height(), aOption.fontMetrics.height() + 12));
    return size;
  }

 private:
  // Lays the HTML out in a throwaway QTextDocument with the item's font and no margin, then clips
  // painting to aRect so long text cannot spill into the next column. The palette's Text colour is
  // copied so the HTML draws in the view's text colour.
  static void DrawHtml(QPainter* aPainter, const QString& aHtml, const QRect& aRect,
                       const QStyleOptionViewItem& aOption) {
    QTextDocument document;
    document.setDefaultFont(aOption.font);
    document.setDocumentMargin(0);
    document.setHtml(aHtml);
    aPainter->save();
    // Centres the text vertically: a 24-pixel rect holding a 16-pixel document starts drawing 4
    // pixels below its top.
    const qreal top = aRect.top() + (aRect.height() - document.size().height()) / 2;
    aPainter->translate(aRect.left(), top);
    aPainter->setClipRect(QRectF(0, 0, aRect.width(), aRect.height()));
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, aOption.palette.color(QPalette::Text));
    document.documentLayout()->draw(aPainter, context);
    aPainter->restore();
  }

  TRecentFilesListView* FList;
};

}  // namespace

TRecentFilesListView::TRecentFilesListView(QWidget* aParent) : QListWidget(aParent) {
  setObjectName(QStringLiteral("lvRecentFiles"));
  setAccessibleName(QStringLiteral("Recent files"));
  // The delegate is parented to the view and keeps a raw pointer back to it, so it lives no longer
  // than the view.
  setItemDelegate(new TRecentFileDelegate(this));
  // Mouse tracking makes mouseMoveEvent fire with no button held, which the hot-row underline
  // depends on.
  setMouseTracking(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setUniformItemSizes(true);
  setFrameShape(QFrame::NoFrame);
}

void TRecentFilesListView::SetEntries(const std::vector<tesselo::TFileInfoRec>& aEntries,
                                      const QString& aFilter) {
  // FEntries and the widget's items must stay index-aligned, because the delegate draws row n from
  // FEntries[n].
  FEntries = aEntries;
  FFilter = aFilter;
  // Reset because the old hot index may now name a different entry.
  FHotItem = -1;
  clear();
  for (const tesselo::TFileInfoRec& entry : FEntries) {
    // The text is what accessibility tools and keyboard search see; the delegate draws the rest.
    addItem(FromStd(entry.FullPath));
  }
}

const tesselo::TFileInfoRec* TRecentFilesListView::EntryAt(int aRow) const {
  if (aRow < 0 || aRow >= static_cast<int>(FEntries.size())) {
    return nullptr;
  }
  return &FEntries[static_cast<std::size_t>(aRow)];
}

// Erases from the entry copy and from the widget at the same index, keeping them aligned; a row
// out of range is ignored.
void TRecentFilesListView::RemoveRow(int aRow) {
  if (!EntryAt(aRow)) {
    return;
  }
  FEntries.erase(FEntries.begin() + aRow);
  delete takeItem(aRow);
  FHotItem = -1;
}

void TRecentFilesListView::ClearHotItem() {
  if (FHotItem != -1) {
    FHotItem = -1;
    viewport()->update();
  }
}

QString TRecentFilesListView::NameHtml(int aRow, int aWidth) const {
  const tesselo::TFileInfoRec* entry = EntryAt(aRow);
  if (!entry) {
    return {};
  }
  const std::string filter = FFilter.toStdString();
  QString html;
  bool underline = false;
  if (entry->IsLocalFilePath()) {
    // The name is shortened to aWidth before markup, so the filter's highlighting applies to the
    // text actually shown.
    const QString name =
        ShortenFileNameToWidth(FromStd(entry->GetFileNameOnly()), fontMetrics(), aWidth);
    html = FromStd(tesselo::MarkupHistoryFileName(name.toStdString(), filter));
    underline = FHotItem == aRow && FHotColumn == 0;
  } else {
    html = FromStd(tesselo::MarkupHistoryUrl(entry->FullPath, filter));
    // A URL has no folder part, so it is underlined whenever its row is hot, whichever column the
    // mouse is over.
    underline = FHotItem == aRow;
  }
  return underline ? QStringLiteral("<u>") + html + QStringLiteral("</u>") : html;
}

QString TRecentFilesListView::FolderHtml(int aRow, int aWidth) const {
  const tesselo::TFileInfoRec* entry = EntryAt(aRow);
  // Remote entries have no folder, so they get an empty result.
  if (!entry || !entry->IsLocalFilePath()) {
    return {};
  }
  const QString folder =
      ShortenPathToWidth(FromStd(entry->GetFolderNameOnly()), fontMetrics(), aWidth);
  const QString html =
      FromStd(tesselo::MarkupHistoryFolder(folder.toStdString(), FFilter.toStdString()));
  return FHotItem == aRow && FHotColumn == 1 ? QStringLiteral("<u>") + html + QStringLiteral("</u>")
                                             : html;
}

void TRecentFilesListView::mouseMoveEvent(QMouseEvent* aEvent) {
  const QPoint pos = aEvent->position().toPoint();
  const int row = indexAt(pos).row();
  // Past x=413 the mouse is over the folder part (column 1). Hover tests kHoverFolderX, while a
  // click tests kClickFolderX, one pixel further right.
  const int column = pos.x() > kHoverFolderX ? 1 : 0;
  // The cursor changes and the viewport repaints only when the hot cell changes. Off every row,
  // indexAt gives -1, which clears the hot row and restores the arrow.
  if (row != FHotItem || column != FHotColumn) {
    FHotItem = row;
    FHotColumn = column;
    viewport()->setCursor(row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    viewport()->update();
  }
  QListWidget::mouseMoveEvent(aEvent);
}

void TRecentFilesListView::mouseReleaseEvent(QMouseEvent* aEvent) {
  QListWidget::mouseReleaseEvent(aEvent);
  // Only a left-button release over an existing entry emits, and the folder flag is never set for
  // a URL.
  if (aEvent->button() != Qt::LeftButton) {
    return;
  }
  const QPoint pos = aEvent->position().toPoint();
  const int row = indexAt(pos).row();
  if (const tesselo::TFileInfoRec* entry = EntryAt(row)) {
    Q_EMIT entryChosen(row, entry->IsLocalFilePath() && pos.x() > kClickFolderX);
  }
}

void TRecentFilesListView::leaveEvent(QEvent* aEvent) {
  ClearHotItem();
  QListWidget::leaveEvent(aEvent);
}

bool TRecentFilesListView::viewportEvent(QEvent* aEvent) {
  // Tooltip events are always consumed here: over an entry the full path is shown, elsewhere any
  // visible tip is hidden, and the base handler never sees the event.
  if (aEvent->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(aEvent);
    if (const tesselo::TFileInfoRec* entry = EntryAt(indexAt(help->pos()).row())) {
      QToolTip::showText(help->globalPos(), FromStd(entry->FullPath), viewport());
    } else {
      QToolTip::hideText();
    }
    return true;
  }
  return QListWidget::viewportEvent(aEvent);
}
