#pragma once

#include <QWidget>

class ICodeEditor;
class QFrame;
class QHBoxLayout;

// A borderless window that floats above its owner without ever taking the activation or the
// focus. While it is visible it hides itself when the mouse is pressed on any other window, when
// Esc is typed, and whenever an Alt (system) key combination goes down.
class TfrmBaseFloating : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmBaseFloating(QWidget* aOwner);
  ~TfrmBaseFloating() override;

 protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
  void showEvent(QShowEvent* aEvent) override;
  void hideEvent(QHideEvent* aEvent) override;

 private:
  bool IsOwnWidget(QObject* aObject) const;
};

// A floating toolbar 30 pixels high that acts on one editor: a panel `pnlToolbar` filling the
// window, into which derived toolbars put their buttons.
class TfrmBaseFloatingToolbar : public TfrmBaseFloating {
  Q_OBJECT
 public:
  static constexpr int kHeight = 30;
  // Throws std::invalid_argument without an editor and std::logic_error for a window with a
  // border.
  TfrmBaseFloatingToolbar(QWidget* aOwner, ICodeEditor* aEdtr);

  ICodeEditor* Editor() const { return FEditor; }
  // Brings the buttons' pressed states up to date with the editor's selection.
  virtual void UpdateActions() {}

 protected:
  QHBoxLayout* ToolbarLayout() const { return FToolbarLayout; }

 private:
  ICodeEditor* FEditor;
  QFrame* FPnlToolbar;
  QHBoxLayout* FToolbarLayout;
};
