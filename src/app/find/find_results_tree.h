#pragma once

#include <QString>
#include <QTreeWidget>

struct TNuMatchLineList;

// A node of the results tree. Its rows are drawn, not held as text, so it answers the text that
// assistive technology reads out from its file's list: "<file> (<n> matching lines)" or
// "Line <n>: <line>".
class TFindResultItem final : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  QVariant data(int aColumn, int aRole) const override;
};

// The results list of the find window: a node per file (its name with the folder and extension
// in grey and the number of matching lines) with a node per matching line (the line without its
// indentation, matches in bold, or with the preview on the replacement in blue). Items carry a
// pointer to their file's list and, for lines, the line's index; the window keeps the lists
// alive as long as their items.
class TFindResultsTree final : public QTreeWidget {
  Q_OBJECT
 public:
  static constexpr int kRoleList = Qt::UserRole;
  static constexpr int kRoleLineIndex = Qt::UserRole + 1;
  static constexpr int kFileNodeHeight = 28;
  static constexpr int kLineNodeHeight = 20;

  explicit TFindResultsTree(QWidget* aParent);

  static TNuMatchLineList* ListOf(const QTreeWidgetItem* aItem);
  // -1 for a file node.
  static int LineIndexOf(const QTreeWidgetItem* aItem);

  // With aOn and a non-empty text, matches are drawn as aReplacement in blue.
  void SetPreview(bool aOn, const QString& aReplacement);
  bool PreviewShown() const { return FPreview && !FReplacement.isEmpty(); }
  const QString& Replacement() const { return FReplacement; }

  // The hint drawn while the tree is empty.
  static const QString kEmptyHint;

 protected:
  void paintEvent(QPaintEvent* aEvent) override;

 private:
  bool FPreview = true;
  QString FReplacement;
};
