#pragma once

#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QWidget>

class QPropertyAnimation;
class TfraSearchableMenu;

// The searchable main menu: a borderless window over the main window holding the menu frame.
// It hides on Escape, when the program loses the focus and on any mouse press outside it.
class TfrmAppMainMenu final : public QWidget {
  Q_OBJECT
 public:
  // The menu window, made on first use (it needs the command module); null when there is none.
  static TfrmAppMainMenu* Inst();
  // Set to true on a button that opens and closes the menu: a press on it leaves the menu up, so
  // that the button's click closes it instead of opening it again.
  static constexpr char kTogglesMenuProperty[] = "togglesSearchableMenu";
  static bool IsVisible();
  ~TfrmAppMainMenu() override;

  // Grows from a 2 x 2 window at aSrcScreenPt to full size centred on the main window in half
  // of aDurationMs.
  void AnimatedSlideToMainFormCenter(const QPoint& aSrcScreenPt, int aDurationMs);
  void ShowAtScreenPoint(const QPoint& aPt);
  void ShowAtMainFormCenter();
  TfraSearchableMenu* MenuFrame() const { return FMenuFrame; }
  bool IsAnimating() const;

 protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;
  void showEvent(QShowEvent* aEvent) override;
  void hideEvent(QHideEvent* aEvent) override;
  void keyPressEvent(QKeyEvent* aEvent) override;

 private:
  explicit TfrmAppMainMenu(QWidget* aParent);
  QRect MainFormCenterRect() const;
  void FinishAnimation();

  QWidget* FPnlMain;
  TfraSearchableMenu* FMenuFrame;
  QPropertyAnimation* FAnimation = nullptr;
  QSize FOriginalSize{650, 450};
  bool FFirstShowDone = false;
};
