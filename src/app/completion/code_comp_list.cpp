/*
 * Shows the code completion popup: one frameless tool window, created on first use by Inst, that
 * takes over an editor's completion items, filters them by the token's typed text and lists them
 * with the matching part in bold, plus a description pane for the selected item. The editor drives
 * it: ShowListWindow opens it, HandleNewCodeCompleteContext refilters as the token changes, and
 * HandleShortcut feeds it keys, since the window itself takes no keyboard focus. Accepting hides
 * the list and hands the item and token to the ICodeCompClient. A focus change elsewhere, a press
 * outside, an Alt key or the application going inactive closes it, and the items are cleared in a
 * posted call after the hide.
 */
#include "completion/code_comp_list.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QVBoxLayout>

#include "controls/code_font.h"
#include "shell/delay_queue.h"
#include "shell/ts_app.h"

// The items the list shows, in display order: indexes into the list's items. The text of a row
// is simple HTML, the typed part of each name in bold.
class TCodeCompListModel final : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  // Swaps items, rows and match together between beginResetModel and endResetModel so the view
  // drops indexes into the old rows; the item list is not owned here.
  void Reset(const tesselo::TCodeCompItemList* aItems, std::vector<int> aRows,
             const QString& aMatch) {
    beginResetModel();
    FItems = aItems;
    FRows = std::move(aRows);
    FMatch = aMatch;
    endResetModel();
  }
  // Maps a display row to its item; any out-of-range row, including -1 from an invalid current
  // index, gives null.
  tesselo::TCodeCompItem* Item(int aRow) const {
    return aRow >= 0 && aRow < static_cast<int>(FRows.size())
               ? FItems->Items(FRows[static_cast<std::size_t>(aRow)])
               : nullptr;
  }
  int rowCount(const QModelIndex& aParent = {}) const override {
    return aParent.isValid() ? 0 : static_cast<int>(FRows.size());
  }
  // DisplayRole gives the plain name; UserRole gives the HTML that TRichRowDelegate paints.
  QVariant data(const QModelIndex& aIndex, int aRole) const override {
    const tesselo::TCodeCompItem* item = Item(aIndex.row());
    if (!item) {
      return {};
    }
    const QString name = QString::fromStdString(item->Name);
    if (aRole == Qt::DisplayRole) {
      return name;
    }
    if (aRole == Qt::UserRole) {
      return RowHtml(name, item->Obsolete);
    }
    return {};
  }

 private:
  // Every occurrence of the match string (ignoring case) is replaced by it as typed, in bold.
  QString RowHtml(const QString& aName, bool aObsolete) const {
    QString html;
    // A blank match gives no bold at all; the loop would also never end on an empty match, since
    // indexOf would keep finding it at from and from would not advance.
    const QString match = FMatch.trimmed().isEmpty() ? QString() : FMatch;
    qsizetype from = 0;
    // Example: match "di" in "Dialog" is found at 0, giving "<b>di</b>" and from = 2; no further
    // hit, so "alog" is appended, giving "<b>di</b>alog".
    while (!match.isEmpty()) {
      const qsizetype at = aName.indexOf(match, from, Qt::CaseInsensitive);
      if (at < 0) {
        break;
      }
      html += aName.mid(from, at - from).toHtmlEscaped() + QStringLiteral("<b>") +
              match.toHtmlEscaped() + QStringLiteral("</b>");
      from = at + match.size();
    }
    html += aName.mid(from).toHtmlEscaped();
    // Names the data marks obsolete are shown, greyed, after the current ones.
    return aObsolete
               ? QStringLiteral("<span style=\"color:#909090\">") + html + QStringLiteral("</span>")
               : html;
  }

  // Points at the list window's FCodeCompItems; rows are indexes into it.
  const tesselo::TCodeCompItemList* FItems = nullptr;
  std::vector<int> FRows;
  QString FMatch;
};

namespace {

// Paints a row's simple HTML (bold matches) with full-row selection and no focus rectangle.
class TRichRowDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Fills the row itself (highlight or white) and draws the HTML through a QTextDocument whose
  // body colour follows the selection state.
  void paint(QPainter* aPainter, const QStyleOptionViewItem& aOption,
             const QModelIndex& aIndex) const override {
    QStyleOptionViewItem option(aOption);
    initStyleOption(&option, aIndex);
    const bool selected = option.state & QStyle::State_Selected;
    aPainter->save();
    aPainter->fillRect(option.rect, selected ? option.palette.highlight() : QBrush(Qt::white));
    QTextDocument doc;
    doc.setDefaultFont(option.font);
    doc.setDocumentMargin(0);
    const QColor text =
        selected ? option.palette.highlightedText().color() : option.palette.text().color();
    doc.setDefaultStyleSheet(QStringLiteral("body { color: %1; }").arg(text.name()));
    doc.setHtml(QStringLiteral("<body>") + aIndex.data(Qt::UserRole).toString() +
                QStringLiteral("</body>"));
    // Centres one font line vertically in the row and indents the text 4 pixels.
    const int y = option.rect.top() + (option.rect.height() - option.fontMetrics.height()) / 2;
    aPainter->translate(option.rect.left() + 4, y);
    doc.drawContents(aPainter);
    aPainter->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override {
    QSize size = QStyledItemDelegate::sizeHint(aOption, aIndex);
    // Font height plus 4, the same row height the window's initial size is computed from.
    size.setHeight(aOption.fontMetrics.height() + 4);
    return size;
  }
};

// A QPointer, so it reads null once the window is deleted and Inst then creates a new one.
QPointer<TfrmCodeCompList> gInstance;

constexpr int kListWidth = 284;
constexpr int kVisibleRows = 12;
constexpr int kDescriptionWidth = 260;

}  // namespace

// Creates the window on first call, parented to the main form's window.
TfrmCodeCompList& TfrmCodeCompList::Inst() {
  if (!gInstance) {
    gInstance = new TfrmCodeCompList();
    // Freed before the application object tears its windows down.
    qAddPostRoutine([] { delete gInstance.data(); });
  }
  return *gInstance;
}

// Null when no list has been created yet, for callers that must not create one.
TfrmCodeCompList* TfrmCodeCompList::Existing() {
  return gInstance.data();
}

TfrmCodeCompList::TfrmCodeCompList()
    : QWidget(TsApp().MainFormWindow(), Qt::Tool | Qt::FramelessWindowHint |
                                            Qt::WindowDoesNotAcceptFocus |
                                            Qt::WindowStaysOnTopHint),
      FCodeCompItems(true),
      FTreeList(new QListView(this)),
      FModel(new TCodeCompListModel(this)),
      FDescription(new QLabel(this)) {
  setObjectName(QStringLiteral("frmCodeCompList"));
  // Together with WindowDoesNotAcceptFocus and the NoFocus policies, keeps the keyboard in the
  // editor; keys reach the list only through HandleShortcut.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  FTreeList->setObjectName(QStringLiteral("treeList"));
  FTreeList->setModel(FModel);
  FTreeList->setItemDelegate(new TRichRowDelegate(FTreeList));
  FTreeList->setFocusPolicy(Qt::NoFocus);
  FTreeList->setSelectionMode(QAbstractItemView::SingleSelection);
  FTreeList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FTreeList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  FTreeList->setUniformItemSizes(true);
  FTreeList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTreeList->setFont(QFont(DefaultCodeFontName(), 10));
  FTreeList->setStyleSheet(QStringLiteral("QListView { background: white; border: none; }"));
  FDescription->setObjectName(QStringLiteral("lblDescription"));
  FDescription->setWordWrap(true);
  FDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  FDescription->setTextFormat(Qt::PlainText);
  FDescription->setFixedWidth(kDescriptionWidth);
  FDescription->setMargin(6);
  FDescription->setStyleSheet(QStringLiteral(
      "QLabel { background: #F7F7F7; color: #404040; border-left: 1px solid #D0D0D0; }"));
  FDescription->hide();

  auto* row = new QHBoxLayout();
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(FTreeList, 1);
  row->addWidget(FDescription);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(0);
  layout->addLayout(row, 1);
  // The sizing frame: the list can be made larger by its corner.
  layout->addWidget(new QSizeGrip(this), 0, Qt::AlignBottom | Qt::AlignRight);
  setStyleSheet(
      QStringLiteral("TfrmCodeCompList { background: white; border: 1px solid #A0A0A0; }"));

  // Sized for kVisibleRows rows plus the list frame and the layout margins; the width grows by the
  // description pane when one is shown.
  const int rowHeight = QFontMetrics(FTreeList->font()).height() + 4;
  resize(kListWidth, kVisibleRows * rowHeight + 2 * FTreeList->frameWidth() + 2 + 12);

  connect(FTreeList, &QListView::clicked, this,
          [this](const QModelIndex& aIndex) { AcceptItem(aIndex.row()); });
  // Focus moving elsewhere and the application going inactive both close the list.
  connect(qApp, &QApplication::focusChanged, this, &TfrmCodeCompList::OnFocusChanged);
  connect(qApp, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState aState) {
            if (aState != Qt::ApplicationActive) {
              HideListWindow();
            }
          });
}

// Safe to call repeatedly; hiding triggers hideEvent's cleanup.
void TfrmCodeCompList::HideListWindow() {
  if (isVisible()) {
    hide();
  }
}

void TfrmCodeCompList::hideEvent(QHideEvent* aEvent) {
  QWidget::hideEvent(aEvent);
  // Removes the application-wide filter ShowListWindow installed.
  qApp->removeEventFilter(this);
  // The items stay alive while the hide is being handled (an acceptance reads them).
  PostDelayedProc(
      [self = QPointer<TfrmCodeCompList>(this)] {
        // The list may have been shown again before this runs; the visibility check keeps the new
        // items. The model is reset before clearing so no row points at a freed item.
        if (self && !self->isVisible()) {
          self->FModel->Reset(&self->FCodeCompItems, {}, {});
          self->FCodeCompItems.Clear();
        }
      },
      QStringLiteral("TfrmCodeCompList.FormHide"));
}

void TfrmCodeCompList::ShowListWindow(const tesselo::TCodeCompContext& aToken,
                                      tesselo::TCodeCompItemList& aItems, const QPoint& aScreenPos,
                                      ICodeCompClient* aClient) {
  // An invalid token leaves the list as it is.
  if (!aToken.IsValid()) {
    return;
  }
  FToken.CopyFrom(aToken);
  FCodeCompClient = aClient;
  FClientWidget = aClient ? aClient->CodeCompClientWidget() : nullptr;
  // Empties the model before the old items are cleared, as in hideEvent.
  FModel->Reset(&FCodeCompItems, {}, {});
  FCodeCompItems.Clear();
  for (int i = 0; i < aItems.Count(); ++i) {
    FCodeCompItems.Add(std::unique_ptr<tesselo::TCodeCompItem>(aItems.Items(i)));
  }
  // The items now belong to this list.
  const bool owned = aItems.OwnsObjects();
  aItems.SetOwnsObjects(false);
  aItems.Clear();
  aItems.SetOwnsObjects(owned);
  Filter();
  // Nothing matches: the list is hidden rather than shown empty, including one already up.
  if (FModel->rowCount() == 0) {
    HideListWindow();
    return;
  }
  SelectRow(FBestRow);
  // Kept so UpdateDescription can re-place the window from the same point after a resize.
  FCaretLineBottom = aScreenPos;
  PlaceAt(aScreenPos);
  // The filter is installed only on the first show, matching its removal in hideEvent; a call
  // while visible just refills and re-places.
  if (!isVisible()) {
    qApp->installEventFilter(this);
    show();
  }
  raise();
}

// Opens at the given point, shifted to fit the available geometry of the screen holding it; left
// and top are applied last so they win for a frame larger than the work area.
void TfrmCodeCompList::PlaceAt(const QPoint& aScreenPos) {
  QScreen* screen = QGuiApplication::screenAt(aScreenPos);
  if (!screen) {
    screen = QGuiApplication::primaryScreen();
  }
  // With no screen at all, the frame stays unclamped at the point.
  const QRect work = screen ? screen->availableGeometry() : QRect(aScreenPos, size());
  QRect frame(aScreenPos, size());
  if (frame.right() > work.right()) {
    frame.moveRight(work.right());
  }
  if (frame.bottom() > work.bottom()) {
    frame.moveBottom(work.bottom());
  }
  if (frame.left() < work.left()) {
    frame.moveLeft(work.left());
  }
  if (frame.top() < work.top()) {
    frame.moveTop(work.top());
  }
  // Pushed up over the caret line near the bottom of the screen: open above the line instead.
  if (frame.top() < aScreenPos.y() && aScreenPos.y() > work.center().y()) {
    const int lineHeight = FCodeCompClient ? FCodeCompClient->GetCurrentLinePixelHeight() : 0;
    frame.moveBottom(aScreenPos.y() - (lineHeight + 1));
  }
  move(frame.topLeft());
}

// A blank match lists every item in item order; otherwise names equal to the match (ignoring case)
// come first, then names containing it, each group in item order.
void TfrmCodeCompList::Filter() {
  const QString match = QString::fromStdString(FToken.MatchStr);
  const bool all = match.trimmed().isEmpty();
  std::vector<int> rows;
  std::vector<int> exact;
  rows.reserve(static_cast<std::size_t>(FCodeCompItems.Count()));
  for (int i = 0; i < FCodeCompItems.Count(); ++i) {
    const QString name = QString::fromStdString(FCodeCompItems.Items(i)->Name);
    if (!all && name.compare(match, Qt::CaseInsensitive) == 0) {
      exact.push_back(i);  // the name typed in full leads the list
    } else if (all || name.contains(match, Qt::CaseInsensitive)) {
      rows.push_back(i);
    }
  }
  rows.insert(rows.begin(), exact.begin(), exact.end());
  // The row to select: the name typed in full, else the shortest name that begins with what was
  // typed (what "di" most likely is: div, not dialog), else the first.
  FBestRow = 0;
  // Example: items "dialog", "div" and match "di" give rows [dialog, div]; both start with "di",
  // div is shorter, so FBestRow is 1. Ties keep the earlier row.
  if (exact.empty() && !all) {
    qsizetype bestLength = -1;
    for (std::size_t row = 0; row < rows.size(); ++row) {
      const QString name = QString::fromStdString(FCodeCompItems.Items(rows[row])->Name);
      if (name.startsWith(match, Qt::CaseInsensitive) &&
          (bestLength < 0 || name.size() < bestLength)) {
        bestLength = name.size();
        FBestRow = static_cast<int>(row);
      }
    }
  }
  FModel->Reset(&FCodeCompItems, std::move(rows), match);
}

// Out-of-range rows are ignored, so an empty list keeps no selection change.
void TfrmCodeCompList::SelectRow(int aRow) {
  if (aRow < 0 || aRow >= FModel->rowCount()) {
    return;
  }
  const QModelIndex index = FModel->index(aRow);
  FTreeList->setCurrentIndex(index);
  FTreeList->scrollTo(index);
  UpdateDescription();
}

// Resizes only when the pane appears or disappears, then re-places the window so the wider frame
// still fits the screen.
void TfrmCodeCompList::UpdateDescription() {
  const tesselo::TCodeCompItem* item = FModel->Item(FTreeList->currentIndex().row());
  const QString text = item ? QString::fromStdString(item->Description) : QString();
  FDescription->setText(text);
  const bool show = !text.isEmpty();
  if (show != FDescription->isVisible()) {
    FDescription->setVisible(show);
    resize((show ? kListWidth + kDescriptionWidth : kListWidth), height());
    if (isVisible()) {
      PlaceAt(FCaretLineBottom);
    }
  }
}

void TfrmCodeCompList::HandleNewCodeCompleteContext(const tesselo::TCodeCompContext& aNewToken) {
  // The list stays up only for a valid token starting where the shown one started and only while
  // something still matches; any other case hides it.
  if (IsDisplaying() && aNewToken.IsValid() && aNewToken.TargetStart == FToken.TargetStart) {
    FToken.CopyFrom(aNewToken);
    Filter();
    if (FModel->rowCount() > 0) {
      SelectRow(FBestRow);
      return;
    }
  }
  HideListWindow();
}

// Read-only views of what is displayed, in display order.
QStringList TfrmCodeCompList::VisibleNames() const {
  QStringList names;
  for (int row = 0; row < FModel->rowCount(); ++row) {
    names.append(QString::fromStdString(FModel->Item(row)->Name));
  }
  return names;
}

QString TfrmCodeCompList::SelectedName() const {
  const tesselo::TCodeCompItem* item = FModel->Item(FTreeList->currentIndex().row());
  return item ? QString::fromStdString(item->Name) : QString();
}

QString TfrmCodeCompList::DescriptionText() const {
  // isVisibleTo(this) reports the pane's own state even while the window is hidden.
  return FDescription->isVisibleTo(this) ? FDescription->text() : QString();
}

// The navigation keys HandleShortcut consumes while the list is displayed.
bool TfrmCodeCompList::IsEatenKey(int aKey) const {
  if (!IsDisplaying()) {
    return false;
  }
  switch (aKey) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Up:
    case Qt::Key_Down:
      return true;
    default:
      return false;
  }
}

// Returns true when the key was consumed by the list, false when the editor should handle it.
bool TfrmCodeCompList::HandleShortcut(const QKeyEvent& aKey) {
  if (!IsDisplaying()) {
    return false;
  }
  const int key = aKey.key();
  if (!aKey.text().isEmpty()) {
    // Keeps only the last 8 typed characters.
    FKeyQueue = QString(FKeyQueue + aKey.text()).right(8);
  }
  const Qt::KeyboardModifiers mods =
      aKey.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  switch (key) {
    case Qt::Key_Shift:
      return false;
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Tab or Enter with Ctrl or Alt is left to the editor.
      if (mods != Qt::NoModifier && mods != Qt::ShiftModifier) {
        return false;
      }
      AcceptSelected();
      return true;
    case Qt::Key_Escape:
      HideListWindow();
      return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Up:
    case Qt::Key_Down: {
      const int rows = FModel->rowCount();
      // A page is the rows fitting the viewport minus one, at least 1: a 240-pixel viewport with
      // 20-pixel rows gives 11.
      const int page = std::max(
          1, FTreeList->viewport()->height() / std::max(1, FTreeList->sizeHintForRow(0)) - 1);
      int row = FTreeList->currentIndex().row();
      row = key == Qt::Key_Up         ? row - 1
            : key == Qt::Key_Down     ? row + 1
            : key == Qt::Key_PageUp   ? row - page
            : key == Qt::Key_PageDown ? row + page
            : key == Qt::Key_Home     ? 0
                                      : rows - 1;
      // Clamping makes Up on the first row and Down on the last stay put; End selects rows - 1.
      SelectRow(std::clamp(row, 0, rows - 1));
      return true;
    }
    default:
      break;
  }
  const QString text = aKey.text();
  // With nothing typed yet, an ASCII terminating character is appended to the selected item's
  // content and the item accepted, so the character reaches the editor inside the completion.
  if (text.size() == 1 && FToken.MatchStr.empty() && text[0].unicode() < 128 &&
      FToken.TerminatingChars.find(text[0].toLatin1()) != std::string::npos) {
    const int row = FTreeList->currentIndex().row();
    tesselo::TCodeCompItem* item = FModel->Item(row);
    if (item) {
      item->Content += text.toStdString();
    }
    AcceptItem(row);
    return true;
  }
  return false;
}

void TfrmCodeCompList::AcceptSelected() {
  AcceptItem(FTreeList->currentIndex().row());
}

void TfrmCodeCompList::AcceptItem(int aRow) {
  // The item is read before hiding; the items are cleared only later, in hideEvent's posted call.
  tesselo::TCodeCompItem* item = FModel->Item(aRow);
  HideListWindow();
  ICodeCompClient* client = Client();
  // Empty content, no client or an invalid token: the list just closes.
  if (!item || !FToken.IsValid() || !client || item->Content.empty()) {
    return;
  }
  // The caret marker: where it stood (in characters, from 1) is where the caret goes.
  const QString content = QString::fromStdString(item->Content);
  // Example: "foo($1)" has the marker after "foo(" (4 code points), so CaretPos is 5 and the
  // content becomes "foo()". toUcs4 counts a surrogate pair as one character.
  const qsizetype marker = content.indexOf(QStringLiteral("$1"));
  item->CaretPos =
      marker < 0 ? 0
                 : static_cast<std::int32_t>(QStringView(content).left(marker).toUcs4().size()) + 1;
  QString stripped = content;
  stripped.remove(QStringLiteral("$1"));
  item->Content = stripped.toStdString();
  client->AcceptCodeCompleteItem(*item, FToken);
}

void TfrmCodeCompList::OnFocusChanged(QWidget* aOld, QWidget* aNew) {
  Q_UNUSED(aOld);
  // No focus widget at all is the application going inactive (handled on its own) or, on some
  // platforms, this window being activated although it asks not to be (handled in event()).
  if (IsDisplaying() && aNew && aNew != FClientWidget) {
    HideListWindow();
  }
}

bool TfrmCodeCompList::event(QEvent* aEvent) {
  // The list must never keep the activation: the editor's window gets it back, and with it the
  // keyboard focus.
  if (aEvent->type() == QEvent::WindowActivate && FClientWidget) {
    // Queued so the activation under way completes first; the QPointer skips a client widget
    // deleted in between.
    QPointer<QWidget> client = FClientWidget;
    QMetaObject::invokeMethod(
        this,
        [client] {
          if (client) {
            client->window()->activateWindow();
            client->setFocus();
          }
        },
        Qt::QueuedConnection);
  }
  return QWidget::event(aEvent);
}

// Presses inside this window or its children (list, size grip) keep it open. The base result is
// returned so events still reach their targets.
bool TfrmCodeCompList::eventFilter(QObject* aWatched, QEvent* aEvent) {
  // Installed on the application while the list is up: a press elsewhere or a system key closes it.
  switch (aEvent->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
      if (aWatched->isWidgetType() && aWatched != this &&
          !isAncestorOf(static_cast<QWidget*>(aWatched))) {
        HideListWindow();
      }
      break;
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(aEvent)->modifiers() & Qt::AltModifier) {
        HideListWindow();
      }
      break;
    default:
      break;
  }
  return QWidget::eventFilter(aWatched, aEvent);
}
