#pragma once

#include <QObject>

// Paces the editor component's background work while a browser page loads.
//
// The component lays out a long text (line wrapping, above all) in the background, a slice of
// about 10 ms at a time, each slice started by a zero-interval timer as soon as the last one
// ends. The browser shares the main thread and needs dozens of short turns on it to start and
// show a page; behind back-to-back slices each turn waits for one, and a big page's preview came
// half a second late. While a page loads, the timer waits three times as long as the last
// slice took before the next one; otherwise the component runs at its own pace.
//
// The component's timers are its own, inside it: they are recognised by their owner's class
// as their events pass the application.
class TBackgroundLayoutPacer final : public QObject {
 public:
  // Installs the one pacer of the application (once; later calls do nothing).
  static void EnsureInstalled();

  // The pause after a slice of aSliceMs while a page loads.
  static int PauseAfterSliceMs(double aSliceMs);

 protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

 private:
  using QObject::QObject;
  bool RunSlice(QObject* aTimer, QEvent* aEvent);

  bool FInSlice = false;
};
