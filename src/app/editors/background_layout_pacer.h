#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>

class QTimer;

// Holds back the editor component's background work while a browser page loads, and while the
// user types.
//
// The component lays out a long text (line wrapping, above all) in the background, a slice of
// about 10 ms at a time, each slice started by a zero-interval timer as soon as the last one
// ends, and each followed by a redraw of the scroll bar. The browser shares the main thread and
// needs dozens of short turns on it to start and show a page; behind that work each turn waits,
// and a big page's preview came seconds late. While a page loads, the component gets one slice
// a second; when the last load ends it goes on at its own pace at once. A keystroke that meets
// a slice under way waits for it too (which at 150 keys a second cost a frame now and then right
// after a big page opened): while keys come, the work gets no slice, and it goes on once the
// typing pauses. The lines on screen are laid out when they are drawn, whatever this does.
//
// The component's timers are its own, inside it: they are recognised by their owner's class
// as their events pass the application.
class TBackgroundLayoutPacer final : public QObject {
 public:
  // Installs the one pacer of the application (once; later calls do nothing).
  static void EnsureInstalled();

  // How long the background timer waits between slices while a page loads.
  static constexpr int kSliceIntervalWhileLoadingMs = 1000;
  // A pause in typing this long lets the work go on.
  static constexpr int kTypingPauseMs = 250;

 protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

 private:
  using QObject::QObject;
  bool RunSlice(QObject* aTimer, QEvent* aEvent);
  void ResumeFullPace();

  bool FInSlice = false;
  QElapsedTimer FSinceInput;  // since the last key or input-method event
  QList<QPointer<QTimer>> FHeldTimers;
};
