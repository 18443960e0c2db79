#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

// Dims every other visible window while a modal window is up, so the eye goes to the box that
// waits for an answer. When the last modal window closes the dimming goes and, if no window is
// active, the main window gets the focus back.
class TModalDimmer final : public QObject {
  Q_OBJECT
 public:
  // The dimming shade's opacity, 0..255.
  static constexpr int kOverlayAlpha = 140;

  explicit TModalDimmer(QObject* aParent = nullptr);
  int OverlayCount() const;

 protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

 private:
  void ModalShown(QWidget* aModal);
  void ModalHidden(QWidget* aModal);
  void RemoveOverlays();

  QList<QPointer<QWidget>> FModals;
  QList<QPointer<QWidget>> FOverlays;
};
