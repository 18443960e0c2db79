#pragma once

#include <QListWidget>
#include <QString>
#include <vector>

#include "core/settings/app_settings.h"

// The owner-drawn list of recently edited files and previewed URLs. A local entry shows its
// name in a 400-pixel column and its folder beside it; the part under the mouse is underlined,
// and a click on the folder part asks for the folder rather than the file.
class TRecentFilesListView final : public QListWidget {
  Q_OBJECT
 public:
  // Mouse limits of the folder column, in list coordinates.
  static constexpr int kHoverFolderX = 413;
  static constexpr int kClickFolderX = 414;
  static constexpr int kNameColumnWidth = 400;
  static constexpr int kFolderColumnWidth = 500;

  explicit TRecentFilesListView(QWidget* aParent = nullptr);

  // The rows show these entries; the list keeps a copy.
  void SetEntries(const std::vector<tesselo::TFileInfoRec>& aEntries, const QString& aFilter);
  const tesselo::TFileInfoRec* EntryAt(int aRow) const;
  void RemoveRow(int aRow);
  QString Filter() const { return FFilter; }
  int HotItem() const { return FHotItem; }
  int HotColumn() const { return FHotColumn; }
  void ClearHotItem();
  // The simple HTML of a row's name (or URL) and folder parts, as drawn.
  QString NameHtml(int aRow, int aWidth) const;
  QString FolderHtml(int aRow, int aWidth) const;

 Q_SIGNALS:
  // A click or Enter: aFolderColumn when the click was on a local entry's folder.
  void entryChosen(int aRow, bool aFolderColumn);

 protected:
  void mouseMoveEvent(QMouseEvent* aEvent) override;
  void mouseReleaseEvent(QMouseEvent* aEvent) override;
  void leaveEvent(QEvent* aEvent) override;
  bool viewportEvent(QEvent* aEvent) override;

 private:
  std::vector<tesselo::TFileInfoRec> FEntries;
  QString FFilter;
  int FHotItem = -1;
  int FHotColumn = 0;
};
