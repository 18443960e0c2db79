/*
 * Draws the find results tree with a delegate that paints every row itself instead of showing item
 * text. Each item stores a pointer to its file's TNuMatchLineList and, for line rows, an index
 * into its Lines. ListOf and LineIndexOf read these back for both the delegate and the
 * accessibility text of TFindResultItem. File rows show the shortened path as folder, name and
 * extension runs plus a line count. Line rows show the text with each match in bold, or the
 * replacement text in preview mode. SetPreview repaints when its mode or text changes, and an
 * empty tree paints a centred hint.
 */
#include "find/find_results_tree.h"

#include <QApplication>
#include <QPainter>
#include <QStyledItemDelegate>

#include "controls/text_elision.h"
#include "find/find_results.h"

const QString TFindResultsTree::kEmptyHint =
    QStringLiteral("Press \u2191\u2193 to select\nPress ENTER to jump to code editor");

namespace {

const QColor kGrey(0x80, 0x80, 0x80);
const QColor kPreviewBlue(0x00, 0x00, 0xFF);
// The width in pixels that a file's path is shortened to before it is split into runs.
constexpr int kFileNameWidth = 350;
// A line longer than this is drawn up to here: the row is narrower anyway.
constexpr qsizetype kMaxDrawnBytes = 2000;

class TResultsDelegate final : public QStyledItemDelegate {
 public:
  explicit TResultsDelegate(TFindResultsTree* aTree) : QStyledItemDelegate(aTree), FTree(aTree) {}

  QSize sizeHint(const QStyleOptionViewItem& aOption, const QModelIndex& aIndex) const override {
    const QSize base = QStyledItemDelegate::sizeHint(aOption, aIndex);
    // Height depends only on depth: an index with a valid parent is a line row, and every
    // top-level index is a file row.
    return {base.width(), aIndex.parent().isValid() ? TFindResultsTree::kLineNodeHeight
                                                    : TFindResultsTree::kFileNodeHeight};
  }

  void paint(QPainter* aPainter, const QStyleOptionViewItem& aOption,
             const QModelIndex& aIndex) const override {
    QStyleOptionViewItem option = aOption;
    initStyleOption(&option, aIndex);
    // The base item is drawn with its text cleared, so the style paints the background, selection
    // and focus while the runs below supply the text.
    option.text.clear();
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &option, aPainter, option.widget);
    const QTreeWidgetItem* item = FTree->itemFromIndex(aIndex);
    const TNuMatchLineList* list = TFindResultsTree::ListOf(item);
    // Items without a list pointer get only the styled background.
    if (!list) {
      return;
    }
    aPainter->save();
    const bool selected = option.state & QStyle::State_Selected;
    const QColor normal =
        option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    // Leaves 4 px of padding on the left and 2 px on the right inside the row.
    QRect r = option.rect.adjusted(4, 0, -2, 0);
    const int line = TFindResultsTree::LineIndexOf(item);
    if (line < 0) {
      PaintFileNode(aPainter, r, *list, normal, option);
    } else {
      PaintLineNode(aPainter, r, list->Lines[static_cast<std::size_t>(line)], normal, selected);
    }
    aPainter->restore();
  }

 private:
  // x advances over each run drawn; runs past the right edge are not drawn.
  static void DrawRun(QPainter* aPainter, const QRect& aRect, int& aX, const QString& aText,
                      const QFont& aFont, const QColor& aColor) {
    if (aText.isEmpty() || aX > aRect.right()) {
      return;
    }
    aPainter->setFont(aFont);
    aPainter->setPen(aColor);
    const QFontMetrics metrics(aFont);
    aPainter->drawText(QRect(aX, aRect.top(), aRect.right() - aX, aRect.height()),
                       Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, aText);
    // x advances by the full width of the text even when the run is cut at the edge, so every
    // later run sees x past the right edge and is skipped.
    aX += metrics.horizontalAdvance(aText);
  }

  void PaintFileNode(QPainter* aPainter, const QRect& aRect, const TNuMatchLineList& aList,
                     const QColor& aNormal, const QStyleOptionViewItem& aOption) const {
    const QFont font = aOption.font;
    QFont bold = font;
    bold.setBold(true);
    const QString shown =
        ShortenPathToWidth(aList.FileNameOrUrl, QFontMetrics(font), kFileNameWidth);
    // Either separator counts. When there is none, lastIndexOf gives -1, so folder is empty and
    // name is the whole string.
    const qsizetype slash =
        std::max(shown.lastIndexOf(QLatin1Char('/')), shown.lastIndexOf(QLatin1Char('\\')));
    const QString folder = shown.left(slash + 1);
    QString name = shown.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // For example, "src/app/find.cpp" splits into "src/app/", "find" and ".cpp". A name like
    // ".gitignore" has its dot at 0, so it gets no extension.
    const QString ext = dot > 0 ? name.mid(dot) : QString();
    name.chop(ext.size());
    int x = aRect.left();
    const bool selected = aOption.state & QStyle::State_Selected;
    // On a selected row the grey parts use the highlight text colour, so they stay readable
    // against the selection.
    const QColor grey = selected ? aNormal : kGrey;
    DrawRun(aPainter, aRect, x, folder, font, grey);
    DrawRun(aPainter, aRect, x, name, font, aNormal);
    DrawRun(aPainter, aRect, x, ext, font, grey);
    // This counts matching lines, not matches: a line with three matches adds one.
    DrawRun(aPainter, aRect, x, QStringLiteral(" (%1)").arg(aList.Lines.size()), bold, grey);
    // An expanded file row gets a light separator along its bottom edge.
    if (aOption.state & QStyle::State_Open) {
      aPainter->setPen(QColor(0xC0, 0xC0, 0xC0));
      aPainter->drawLine(aOption.rect.left(), aOption.rect.bottom(), aOption.rect.right(),
                         aOption.rect.bottom());
    }
  }

  void PaintLineNode(QPainter* aPainter, const QRect& aRect, const tesselo::TNuMatchLine& aLine,
                     const QColor& aNormal, bool aSelected) const {
    const std::string& s = aLine.LineStr;
    std::size_t lead = 0;
    // Indentation (spaces and tabs) is skipped, so drawing starts at the first visible character.
    while (lead < s.size() && (s[lead] == ' ' || s[lead] == '\t')) {
      ++lead;
    }
    // text(aFrom, aTo) turns bytes [aFrom, aTo) into a QString. It clamps aTo to the line's end,
    // gives an empty string when aTo is not past aFrom, and turns each tab into one space.
    const auto text = [&s](std::size_t aFrom, std::size_t aTo) {
      aTo = std::min(aTo, s.size());
      QString part = QString::fromUtf8(s.data() + aFrom,
                                       static_cast<qsizetype>(aTo > aFrom ? aTo - aFrom : 0));
      part.replace(QLatin1Char('\t'), QLatin1Char(' '));
      return part;
    };
    const QFont font = FTree->font();
    QFont bold = font;
    bold.setBold(true);
    const bool preview = FTree->PreviewShown();
    const QColor blue = aSelected ? aNormal : kPreviewBlue;
    int x = aRect.left();
    std::size_t pos = lead;
    const std::size_t limit = lead + static_cast<std::size_t>(kMaxDrawnBytes);
    for (const tesselo::TNuOffset& o : aLine.OffsetList) {
      // BytePos is 1-based: a match with BytePos 5 and ByteLen 3 covers bytes 4..6, giving begin 4
      // and end 7. begin is raised to pos, so a match overlapping the previous one, or lying in
      // the skipped indentation, starts where the drawn text stands.
      const auto begin = std::max(static_cast<std::size_t>(o.BytePos - 1), pos);
      const auto end = static_cast<std::size_t>(o.BytePos - 1 + o.ByteLen);
      // Skips a match lying wholly before pos, one starting past limit, and every match once x is
      // beyond the row.
      if (end < begin || begin > limit || x > aRect.right()) {
        continue;
      }
      DrawRun(aPainter, aRect, x, text(pos, begin), font, aNormal);
      if (preview) {
        // In preview mode the match bytes themselves are never drawn: pos still jumps to end
        // below.
        DrawRun(aPainter, aRect, x, FTree->Replacement(), bold, blue);
      } else {
        DrawRun(aPainter, aRect, x, text(begin, end), bold, aNormal);
      }
      pos = end;
    }
    // Draws the rest of the line, cut at limit; when pos is already past it, text gives an empty
    // run that DrawRun ignores.
    DrawRun(aPainter, aRect, x, text(pos, std::min(s.size(), limit)), font, aNormal);
  }

  TFindResultsTree* FTree;
};

}  // namespace

TFindResultsTree::TFindResultsTree(QWidget* aParent) : QTreeWidget(aParent) {
  setObjectName(QStringLiteral("treeResults"));
  setHeaderHidden(true);
  setColumnCount(1);
  setRootIsDecorated(true);
  // The tree is the delegate's QObject parent, so it deletes the delegate.
  setItemDelegate(new TResultsDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
}

TNuMatchLineList* TFindResultsTree::ListOf(const QTreeWidgetItem* aItem) {
  // kRoleList holds the list's address as a quintptr. An item without that role reads 0, which
  // gives null.
  return aItem ? reinterpret_cast<TNuMatchLineList*>(aItem->data(0, kRoleList).value<quintptr>())
               : nullptr;
}

int TFindResultsTree::LineIndexOf(const QTreeWidgetItem* aItem) {
  const QVariant v = aItem ? aItem->data(0, kRoleLineIndex) : QVariant();
  // Only line rows set kRoleLineIndex. On any other item the role is an invalid QVariant, which
  // gives -1.
  return v.isValid() ? v.toInt() : -1;
}

void TFindResultsTree::SetPreview(bool aOn, const QString& aReplacement) {
  // Repaints only when the mode or the text really changes.
  if (FPreview == aOn && FReplacement == aReplacement) {
    return;
  }
  FPreview = aOn;
  FReplacement = aReplacement;
  // Rows read these fields at paint time, so repainting the viewport is enough; no item data
  // changes.
  viewport()->update();
}

void TFindResultsTree::paintEvent(QPaintEvent* aEvent) {
  QTreeWidget::paintEvent(aEvent);
  // The hint is drawn only when there are no top-level items, on top of the base paint.
  if (topLevelItemCount() > 0) {
    return;
  }
  QPainter painter(viewport());
  painter.setPen(kGrey);
  painter.drawText(viewport()->rect(), Qt::AlignCenter, kEmptyHint);
}

QVariant TFindResultItem::data(int aColumn, int aRole) const {
  // Only column 0's accessible text is built here. Every other role, including the two that ListOf
  // and LineIndexOf read through this same method, goes to the stored data, so those calls do not
  // recurse.
  if (aRole != Qt::AccessibleTextRole || aColumn != 0) {
    return QTreeWidgetItem::data(aColumn, aRole);
  }
  const TNuMatchLineList* list = TFindResultsTree::ListOf(this);
  if (!list) {
    return {};
  }
  const int line = TFindResultsTree::LineIndexOf(this);
  // A line index out of range is answered as a file row.
  if (line < 0 || static_cast<std::size_t>(line) >= list->Lines.size()) {
    return QStringLiteral("%1 (%2 matching lines)")
        .arg(list->FileNameOrUrl)
        .arg(list->Lines.size());
  }
  const tesselo::TNuMatchLine& match = list->Lines[static_cast<std::size_t>(line)];
  return QStringLiteral("Line %1: %2")
      .arg(match.LineNo)
      .arg(QString::fromStdString(match.LineStr).trimmed());
}
