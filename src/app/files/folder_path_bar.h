#pragma once

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLineEdit;
class QStackedLayout;

// A breadcrumb of the current folder: one flat button per folder from the root, a click on the
// empty space (or Alt+D from the owner) turns it into an edit box for typing a path. Its text is
// grey and takes the window-text colour while focused or under the mouse.
class TFolderPathBar final : public QWidget {
  Q_OBJECT
 public:
  explicit TFolderPathBar(QWidget* aParent = nullptr);

  QString Path() const { return FPath; }
  // Shows aPath without announcing it; "" is the computer (the list of drives).
  void SetPath(const QString& aPath);
  // Switches to the edit box with the whole path selected.
  void StartEditing();
  bool IsEditing() const;
  QLineEdit* Editor() const { return FEdit; }

 Q_SIGNALS:
  // The user chose a crumb or confirmed a typed path.
  void pathChanged(const QString& aPath);
  // Tab in the edit box: the owner moves the focus on.
  void tabPressed();

 protected:
  void mousePressEvent(QMouseEvent* aEvent) override;
  void enterEvent(QEnterEvent* aEvent) override;
  void leaveEvent(QEvent* aEvent) override;
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

 private:
  void RebuildCrumbs();
  void StopEditing();
  void UpdateTextColour();

  QString FPath;
  bool FHovered = false;
  QStackedLayout* FStack;
  QWidget* FCrumbs;
  QHBoxLayout* FCrumbLayout;
  QLineEdit* FEdit;
};
