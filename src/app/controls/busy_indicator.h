#pragma once

#include <QWidget>

class QTimer;

// A small animated "busy" strip: a block sliding to and fro, redrawn ten times a second while
// it is shown. A busy progress bar of the widget style redraws at the screen's rate, and every
// redraw of a window that holds a browser view composes the whole window again; during a page
// load, when the browser needs the main thread most, that took most of it on machines drawing
// in software.
class TBusyIndicator final : public QWidget {
 public:
  explicit TBusyIndicator(QWidget* aParent = nullptr);

  QSize sizeHint() const override;

  // Which of the steps of one sweep is drawn (the block's place); advances while shown.
  int Step() const { return FStep; }
  static constexpr int kStepsPerSweep = 10;
  static constexpr int kStepMs = 100;

 protected:
  void paintEvent(QPaintEvent* aEvent) override;
  void showEvent(QShowEvent* aEvent) override;
  void hideEvent(QHideEvent* aEvent) override;

 private:
  QTimer* FTimer;
  int FStep = 0;
};
