/*
 * Runs the searchable menu frame: a search box above two lists, categories on the left and, on the
 * right, the commands of the chosen category or of the search, all read through IMenuDataProvider.
 * Typing schedules a delayed search; the provider's callback reaches OnSearchDone, which lists the
 * search pseudo category. FCurrMenuCatName names the category whose rows are listed, and each row
 * stores its index in that category, so ExecItem passes both back to ExecMenuItem.
 * FRequestedSearch and FListedSearch hold the text that was asked for and the text whose results
 * are shown, so Enter can search again at once when they differ. One event filter on the box, both
 * lists and their viewports routes the keys and the hover.
 */
#include "commands/searchable_menu.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <stdexcept>

#include "commands/menu_data_provider_intf.h"
#include "shell/delay_queue.h"
#include "shell/nu_cmd.h"

namespace {

constexpr int kMarkupRole = Qt::UserRole + 1;  // the caption as markup (search match in bold)
constexpr int kIndexRole = Qt::UserRole + 2;   // index of the command in the listed category
const QColor kHotRowColor(0xD9, 0xE8, 0xFB);
const QColor kShortcutColor(0x9F, 0x9F, 0x9F);

// Paints a row: the hovered row tinted, markup rendered, the key text grey on the right.
class TMenuItemDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Rows that have markup go through QTextDocument, so the bold of a search match is rendered.
  // Others, such as the key column, are drawn as plain text, grey unless selected. Example: a
  // 24-pixel row with a 16-pixel-high document is drawn 4 pixels down.
  void paint(QPainter* aPainter, const QStyleOptionViewItem& aOption,
             const QModelIndex& aIndex) const override {
    QStyleOptionViewItem option(aOption);
    initStyleOption(&option, aIndex);
    aPainter->save();
    if (option.state & QStyle::State_Selected) {
      aPainter->fillRect(option.rect, option.palette.highlight());
    } else if (option.state & QStyle::State_MouseOver) {
      aPainter->fillRect(option.rect, kHotRowColor);
    }
    const QRect textRect = option.rect.adjusted(6, 0, -6, 0);
    const QString markup = aIndex.data(kMarkupRole).toString();
    if (!markup.isEmpty()) {
      QTextDocument doc;
      doc.setDefaultFont(option.font);
      doc.setDocumentMargin(0);
      doc.setHtml(markup);
      QAbstractTextDocumentLayout::PaintContext context;
      context.palette.setColor(QPalette::Text, option.state & QStyle::State_Selected
                                                   ? option.palette.highlightedText().color()
                                                   : option.palette.text().color());
      aPainter->translate(
          textRect.left(),
          textRect.top() + (textRect.height() - static_cast<int>(doc.size().height())) / 2);
      doc.documentLayout()->draw(aPainter, context);
    } else {
      aPainter->setPen(aIndex.column() == 1 && !(option.state & QStyle::State_Selected)
                           ? kShortcutColor
                           : option.palette.text().color());
      aPainter->drawText(textRect, static_cast<int>(option.displayAlignment) | Qt::AlignVCenter,
                         option.text);
    }
    aPainter->restore();
  }

  // Uses the item's own height hint when it is positive (26 for categories, 24 for commands);
  // otherwise it keeps the default height.
  QSize sizeHint(const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override {
    QSize size = QStyledItemDelegate::sizeHint(aOption, aIndex);
    size.rwidth() += 12;  // the padding paint() keeps on both sides
    size.setHeight(aIndex.model()->data(aIndex, Qt::SizeHintRole).toSize().height() > 0
                       ? aIndex.model()->data(aIndex, Qt::SizeHintRole).toSize().height()
                       : size.height());
    return size;
  }
};

// Mouse tracking is needed for the hover tint and for the MouseMove events that pick the hot
// category.
QTreeWidget* MakeList(QWidget* aParent, const QString& aName, int aColumns) {
  auto* list = new QTreeWidget(aParent);
  list->setObjectName(aName);
  list->setColumnCount(aColumns);
  list->setHeaderHidden(true);
  list->setRootIsDecorated(false);
  list->setIndentation(0);
  list->setMouseTracking(true);
  list->setUniformRowHeights(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setItemDelegate(new TMenuItemDelegate(list));
  list->setFrameShape(QFrame::NoFrame);
  return list;
}

// The keypad modifier is ignored, so keypad arrows and Enter count as plain keys.
bool IsPlainKey(const QKeyEvent* aKey) {
  return (aKey->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

TfraSearchableMenu::TfraSearchableMenu(IMenuDataProvider* aMenuDataProvider, QWidget* aParent)
    : QWidget(aParent), FMenuDataProvider(aMenuDataProvider) {
  if (!aMenuDataProvider) {
    throw std::invalid_argument("TfraSearchableMenu.Create() needs @aMenuDataProvider parameter!");
  }
  setObjectName(QStringLiteral("fraSearchableMenu"));
  BuildLayout();
  FillCategories();
}

void TfraSearchableMenu::BuildLayout() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  FEdtSearch = new QLineEdit(this);
  FEdtSearch->setObjectName(QStringLiteral("edtSearch"));
  FEdtSearch->setPlaceholderText(QStringLiteral("type to search"));
  // Qt's clear button shows only while the box has text.
  FEdtSearch->setClearButtonEnabled(true);
  // The clear button's action is one of the line edit's child actions once the button is enabled.
  for (QAction* action : FEdtSearch->findChildren<QAction*>()) {
    action->setToolTip(QStringLiteral("Clear input"));
  }
  FEdtSearch->setMinimumHeight(30);
  FEdtSearch->installEventFilter(this);
  // The search is posted and not run inside textChanged; the QPointer skips it if the frame has
  // been destroyed by then.
  connect(FEdtSearch, &QLineEdit::textChanged, this, [this] {
    PostDelayedProc(
        [self = QPointer<TfraSearchableMenu>(this)] {
          if (self) {
            self->OnSearchTextChanged();
          }
        },
        QStringLiteral("TfraSearchableMenu.edtSearchChange"));
  });

  auto* lists = new QWidget(this);
  auto* listsLayout = new QHBoxLayout(lists);
  listsLayout->setContentsMargins(0, 0, 0, 0);
  listsLayout->setSpacing(8);
  FTreeCat = MakeList(lists, QStringLiteral("treeCat"), 2);
  QFont catFont(QStringLiteral("Segoe UI"));
  catFont.setPointSizeF(font().pointSizeF() + 1);
  FTreeCat->setFont(catFont);
  FTreeCat->setFixedWidth(180);
  FTreeCat->header()->setStretchLastSection(false);
  FTreeCat->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  FTreeCat->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  FTreeItems = MakeList(lists, QStringLiteral("treeItems"), 2);
  // The caption column is 300 pixels wide at the menu's full size; the key column takes the rest
  // and the list never scrolls sideways.
  FTreeItems->header()->setStretchLastSection(true);
  FTreeItems->header()->setMinimumSectionSize(100);
  FTreeItems->setColumnWidth(0, 300);
  FTreeItems->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  listsLayout->addWidget(FTreeCat);
  listsLayout->addWidget(FTreeItems, 1);
  layout->addWidget(FEdtSearch);
  layout->addWidget(lists, 1);

  // The filter sits on each list for keys and on its viewport for mouse moves and leaves.
  for (QTreeWidget* list : {FTreeCat, FTreeItems}) {
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
  }
  // A null current item, which is set while search results show, is ignored, so the results stay
  // listed.
  connect(FTreeCat, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* aCurrent, QTreeWidgetItem*) {
            if (aCurrent) {
              ShowCategory(aCurrent->text(0));
            }
          });
  connect(FTreeItems, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* aItem) { ExecItem(aItem); });

  // Single-shot, and restarted each time the mouse reaches a new category.
  FTimerCheckHotMenuCat = new QTimer(this);
  FTimerCheckHotMenuCat->setInterval(100);
  FTimerCheckHotMenuCat->setSingleShot(true);
  connect(FTimerCheckHotMenuCat, &QTimer::timeout, this, [this] { CheckHotCategory(); });
}

void TfraSearchableMenu::FillCategories() {
  FTreeCat->clear();
  for (int i = 0; i < FMenuDataProvider->GetCategoryCount(); ++i) {
    auto* item = new QTreeWidgetItem(FTreeCat);
    item->setText(0, FMenuDataProvider->GetCategoryName(i));
    // Example: a category with 12 commands reads "(12)".
    item->setText(1, QStringLiteral("(%1)").arg(FMenuDataProvider->GetMenuItemCount(i)));
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    item->setSizeHint(0, QSize(0, 26));
  }
}

void TfraSearchableMenu::SelectFirstCategory() {
  if (FTreeCat->topLevelItemCount() > 0) {
    FTreeCat->setCurrentItem(FTreeCat->topLevelItem(0));
    // Called directly because setCurrentItem emits no change signal when the item is already
    // current.
    ShowCategory(FTreeCat->topLevelItem(0)->text(0));
  }
}

void TfraSearchableMenu::FocusSearchBox() {
  FEdtSearch->setFocus();
  FEdtSearch->selectAll();
}

// The listed rows no longer belong to a search, so Enter with text in the box searches again.
void TfraSearchableMenu::ShowCategory(const QString& aCatName) {
  FCurrMenuCatName = aCatName;
  FListedSearch.reset();
  FillItems(aCatName);
}

void TfraSearchableMenu::FillItems(const QString& aCatName) {
  const bool search = aCatName == FMenuDataProvider->GetCatNameForSearchResult();
  FTreeItems->clear();
  for (int i = 0; i < FMenuDataProvider->GetMenuItemCount(aCatName); ++i) {
    const TNuCmd* cmd = FMenuDataProvider->GetMenuItem(aCatName, i);
    auto* item = new QTreeWidgetItem(FTreeItems);
    item->setText(0, cmd->Caption());
    // Search rows use the provider's match markup; other rows get the escaped caption, so
    // characters such as < and & show as they are.
    item->setData(0, kMarkupRole,
                  search ? cmd->CaptionHighlightMatchingStr() : cmd->Caption().toHtmlEscaped());
    item->setData(0, kIndexRole, i);
    item->setText(1, cmd->GetShortCutText());
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    item->setSizeHint(0, QSize(0, 24));
  }
}

bool TfraSearchableMenu::SearchResultsShown() const {
  return FCurrMenuCatName == FMenuDataProvider->GetCatNameForSearchResult();
}

void TfraSearchableMenu::OnSearchTextChanged() {
  // Trimmed, so "  ab " searches the same as "ab".
  const QString text = FEdtSearch->text().trimmed();
  FRequestedSearch = text;
  QPointer<TfraSearchableMenu> self(this);
  FMenuDataProvider->SearchMenuItems(text, [self](const QString& aCatName) {
    if (self) {
      self->OnSearchDone(aCatName);
    }
  });
  // No category shows as chosen while results are listed; the null current item is ignored by the
  // category handler.
  FTreeCat->setCurrentItem(nullptr);
  FTreeCat->clearSelection();
}

void TfraSearchableMenu::OnSearchDone(const QString& aCatName) {
  // Only the newest search answers, so its results are those of the text last asked for.
  FCurrMenuCatName = aCatName;
  FListedSearch = FRequestedSearch;
  FillItems(aCatName);
  // The best hit becomes current, so Enter runs it.
  if (FTreeItems->topLevelItemCount() > 0) {
    FTreeItems->setCurrentItem(FTreeItems->topLevelItem(0));
  }
}

void TfraSearchableMenu::ExecItem(QTreeWidgetItem* aItem) {
  if (!aItem) {
    return;
  }
  const QString catName = FCurrMenuCatName;
  const int index = aItem->data(0, kIndexRole).toInt();
  // Emitted before the command runs, which lets the window hide first.
  Q_EMIT beforeExecute();
  FMenuDataProvider->ExecMenuItem(catName, index);
}

void TfraSearchableMenu::ExecSelectedItemForTypedText() {
  // Enter can come before the search for the last keystroke has answered (or even started); the
  // row it runs is the one listed for the text as typed, so that search is done now.
  const QString text = FEdtSearch->text().trimmed();
  // Example: "ab" typed while "a" is listed gives an immediate search. An empty box while a
  // category is listed (nothing in FListedSearch) runs the category's selected row. An empty box
  // while "x" is listed searches again for "".
  if (FListedSearch != text && (FListedSearch || !text.isEmpty())) {
    FRequestedSearch = text;
    FMenuDataProvider->SearchMenuItemsNow(text);
    FTreeCat->setCurrentItem(nullptr);
    FTreeCat->clearSelection();
    OnSearchDone(FMenuDataProvider->GetCatNameForSearchResult());
  }
  ExecSelectedItem();
}

bool TfraSearchableMenu::ExecSelectedItem() {
  QTreeWidgetItem* item = FTreeItems->currentItem();
  if (!item) {
    return false;
  }
  ExecItem(item);
  return true;
}

void TfraSearchableMenu::FocusItemList() {
  FTreeItems->setFocus();
  if (!FTreeItems->currentItem() && FTreeItems->topLevelItemCount() > 0) {
    FTreeItems->setCurrentItem(FTreeItems->topLevelItem(0));
  }
}

void TfraSearchableMenu::FocusCategoryList() {
  FTreeCat->setFocus();
  if (FTreeCat->topLevelItemCount() > 0) {
    FTreeCat->setCurrentItem(FTreeCat->topLevelItem(0));
  }
}

bool TfraSearchableMenu::HandleSearchBoxKey(QKeyEvent* aKey) {
  switch (aKey->key()) {
    case Qt::Key_Down:
    case Qt::Key_PageDown:
      // Down with a modifier is left to the box; Page Down moves whatever its modifiers. The
      // target is the result list when it shows rows, and the category list otherwise.
      if (aKey->key() == Qt::Key_Down && !IsPlainKey(aKey)) {
        return false;
      }
      QTreeWidget* target;
      if (SearchResultsShown() && FTreeItems->topLevelItemCount() > 0) {
        target = FTreeItems;
        FTreeItems->setFocus();
        FTreeItems->setCurrentItem(FTreeItems->topLevelItem(0));
      } else {
        target = FTreeCat;
        FocusCategoryList();
      }
      if (aKey->key() == Qt::Key_PageDown) {
        // Page Down goes on to the list it moved to.
        QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, aKey->modifiers());
        QApplication::sendEvent(target, &pageDown);
      }
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      ExecSelectedItemForTypedText();
      return true;
    case Qt::Key_Backspace:
      if (aKey->modifiers() & Qt::ControlModifier) {
        // Ctrl+Backspace clears the whole box; the clear fires textChanged and so starts a new
        // search.
        PostDelayedProc(
            [box = QPointer<QLineEdit>(FEdtSearch)] {
              if (box) {
                box->clear();
              }
            },
            QStringLiteral("TfraSearchableMenu.ClearSearch"));
        return true;
      }
      return false;
    default:
      return false;
  }
}

bool TfraSearchableMenu::HandleListKey(QTreeWidget* aList, QKeyEvent* aKey) {
  // Also true on an empty list, where the current item and topLevelItem(0) are both null, so Up
  // still returns to the box.
  const bool onFirstRow = aList->currentItem() == aList->topLevelItem(0);
  if (aKey->key() == Qt::Key_Up && IsPlainKey(aKey) && onFirstRow) {
    FocusSearchBox();
    return true;
  }
  if (aList == FTreeCat && aKey->key() == Qt::Key_Right && IsPlainKey(aKey)) {
    FocusItemList();
    return true;
  }
  if (aList == FTreeItems && aKey->key() == Qt::Key_Left && IsPlainKey(aKey)) {
    FTreeItems->clearSelection();
    FTreeItems->setCurrentItem(nullptr);
    FTreeCat->setFocus();
    return true;
  }
  if (aList == FTreeItems && (aKey->key() == Qt::Key_Return || aKey->key() == Qt::Key_Enter)) {
    ExecSelectedItem();
    return true;
  }
  // Typing anywhere in the menu goes to the search box.
  const bool commandKey = aKey->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
  // Backspace removes the last character of the search text, wherever the cursor was.
  if (!commandKey && aKey->key() == Qt::Key_Backspace) {
    FEdtSearch->setFocus();
    FEdtSearch->end(false);
    FEdtSearch->backspace();
    return true;
  }
  // A printable key replaces the box's whole text with that character, which starts a new search.
  if (!commandKey && !aKey->text().isEmpty() && aKey->text().at(0).isPrint()) {
    FEdtSearch->setFocus();
    FEdtSearch->setText(aKey->text());
    return true;
  }
  return false;
}

// Acts only if the mouse is still over the item that was hot when the timer started.
void TfraSearchableMenu::CheckHotCategory() {
  const QPoint pos = FTreeCat->viewport()->mapFromGlobal(QCursor::pos());
  QTreeWidgetItem* item = FTreeCat->itemAt(pos);
  if (item && item == FHotCategory && !SearchResultsShown()) {
    FTreeCat->setCurrentItem(item);
    FTreeCat->setFocus();
  }
}

bool TfraSearchableMenu::eventFilter(QObject* aWatched, QEvent* aEvent) {
  if (aEvent->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(aEvent);
    // Returning the handler's answer consumes the keys it handled and lets all others through.
    if (aWatched == FEdtSearch) {
      return HandleSearchBoxKey(key);
    }
    if (aWatched == FTreeCat || aWatched == FTreeItems) {
      return HandleListKey(static_cast<QTreeWidget*>(aWatched), key);
    }
  } else if (aEvent->type() == QEvent::FocusIn && aWatched == FEdtSearch) {
    // Queued with a zero timer so the selection is made after the box has handled the focus change
    // itself.
    QTimer::singleShot(0, FEdtSearch, &QLineEdit::selectAll);
  } else if (aEvent->type() == QEvent::MouseMove && aWatched == FTreeCat->viewport()) {
    // A category under the mouse for 100 ms becomes current (not while search results show).
    auto* mouse = static_cast<QMouseEvent*>(aEvent);
    QTreeWidgetItem* item = FTreeCat->itemAt(mouse->position().toPoint());
    if (item != FHotCategory) {
      FHotCategory = item;
      if (item && !SearchResultsShown()) {
        FTimerCheckHotMenuCat->start();
      }
    }
  } else if (aEvent->type() == QEvent::Leave && aWatched == FTreeCat->viewport()) {
    FHotCategory = nullptr;
    FTimerCheckHotMenuCat->stop();
  }
  return QWidget::eventFilter(aWatched, aEvent);
}
