#pragma once

#include <QTreeWidget>
#include <vector>

#include "core/preview/linked_files.h"

// The list of style sheets and scripts the previewed page links. Files open in an editor are
// drawn black and bold, the others grey; an empty list says what will appear in it.
class TLinkedFilesView final : public QTreeWidget {
  Q_OBJECT
 public:
  explicit TLinkedFilesView(QWidget* aParent);

  void SetFiles(const std::vector<tesselo::TExternalFileInfo>& aFiles);
  // Selects the entry of aFullUrl (ignoring case) and scrolls it into view; unselects the rest.
  void SelectUrl(const QString& aFullUrl);

 signals:
  // The user clicked an entry or pressed Enter on it; the index is into the files given.
  void fileChosen(int aIndex);

 protected:
  void paintEvent(QPaintEvent* aEvent) override;
  void keyPressEvent(QKeyEvent* aEvent) override;
};
