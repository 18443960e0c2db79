#pragma once

// Helpers shared by the preview benchmarks.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Runs aScript in the page until it answers true, pumping events; false after aTimeoutMs.
inline bool WaitForJs(QWebEnginePage* aPage, const QString& aScript, int aTimeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < aTimeoutMs) {
    bool done = false;
    bool value = false;
    aPage->runJavaScript(aScript, [&](const QVariant& aResult) {
      value = aResult.toBool();
      done = true;
    });
    while (!done && timer.elapsed() < aTimeoutMs) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    if (value) {
      return true;
    }
  }
  return false;
}

// The value of aScript in the page as a string, pumping events until it answers.
inline QString EvalJsString(QWebEnginePage* aPage, const QString& aScript) {
  bool done = false;
  QString value;
  aPage->runJavaScript(aScript, [&](const QVariant& aResult) {
    value = aResult.toString();
    done = true;
  });
  QElapsedTimer timer;
  timer.start();
  while (!done && timer.elapsed() < 30000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  return value;
}

// Waits until the page has drawn a frame with what its DOM holds now, and answers how long that
// took in milliseconds. The second animation frame callback comes only once the frame after the
// first has been laid out and painted: until then the page's renderer is busy with the last edit,
// and a keystroke sent meanwhile would wait for it, so the next keystroke is counted from here.
inline double WaitForDrawnFrame(QWebEnginePage* aPage) {
  QElapsedTimer timer;
  timer.start();
  aPage->runJavaScript(QStringLiteral(
      "window.benchDrawn = false;"
      "requestAnimationFrame(() => requestAnimationFrame(() => { window.benchDrawn = true; }));"));
  WaitForJs(aPage, QStringLiteral("window.benchDrawn === true"), 30000);
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Milliseconds since the epoch on the system clock, which the page's own clock
// (performance.timeOrigin + performance.now()) also follows.
inline double WallClockMs() {
  return static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count()) /
         1000.0;
}

// Pumps events until aDone() answers true; false after aTimeoutMs.
template <typename TDone>
bool WaitUntil(TDone aDone, int aTimeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!aDone()) {
    if (timer.elapsed() >= aTimeoutMs) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  return true;
}

// Writes a benchmark's page or fixture to aPath; false when it could not be written whole.
inline bool WriteFile(const QString& aPath, const QByteArray& aBytes) {
  QFile out(aPath);
  return out.open(QIODevice::WriteOnly) && out.write(aBytes) == aBytes.size();
}

// Median and 95th percentile of the samples; zeros when there are none.
inline std::pair<double, double> MedianP95(std::vector<double> aMs) {
  if (aMs.empty()) {
    return {0, 0};
  }
  std::sort(aMs.begin(), aMs.end());
  return {aMs[aMs.size() / 2], aMs[std::min(aMs.size() - 1, aMs.size() * 95 / 100)]};
}

// Each stage's milliseconds per keystroke, in the order the stages first came.
struct TStageTimes {
  std::vector<std::string> Order;
  std::map<std::string, std::vector<double>> Ms;
  std::map<std::string, double> Round;  // the keystroke being measured
  std::vector<double> DrawMs;           // from the DOM holding the edit to a frame drawn with it

  void Add(const char* aStage, double aMs) {
    if (!Ms.count(aStage)) {
      Order.emplace_back(aStage);
      Ms[aStage];
    }
    Round[aStage] += aMs;
  }
  void EndRound() {
    for (const auto& stage : Order) {
      Ms[stage].push_back(Round.count(stage) ? Round[stage] : 0.0);
    }
    Round.clear();
  }
};

// Prints each stage's median, 95th percentile and maximum, and those of their sum.
inline void PrintStageTimes(TStageTimes& aStages) {
  std::vector<double> totals;
  for (const auto& stage : aStages.Order) {
    const std::vector<double>& ms = aStages.Ms[stage];
    const auto [median, p95] = MedianP95(ms);
    std::printf("  %-30s %7.1f / %6.1f / %6.1f\n", stage.c_str(), median, p95,
                *std::max_element(ms.begin(), ms.end()));
    totals.resize(ms.size());
    for (std::size_t i = 0; i < ms.size(); ++i) {
      totals[i] += ms[i];
    }
  }
  if (!totals.empty()) {
    // A loaded machine delays a different stage in each round: the medians above need not
    // add up to this one.
    const auto [median, p95] = MedianP95(totals);
    std::printf("  %-30s %7.1f / %6.1f / %6.1f\n", "all stages", median, p95,
                *std::max_element(totals.begin(), totals.end()));
  }
}

// Whether the editor component still has background work to do: it wraps a long text a slice
// (~10 ms) at a time, each started by a zero-interval timer of its own, inside the component.
// The timers are recognised as their events pass the application; install the watch before the
// text goes in.
class TBackgroundLayoutWatch final : public QObject {
 public:
  TBackgroundLayoutWatch() { QCoreApplication::instance()->installEventFilter(this); }
  ~TBackgroundLayoutWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

  bool Pending() const {
    return std::any_of(FTimers.begin(), FTimers.end(),
                       [](const QPointer<QTimer>& aTimer) { return aTimer && aTimer->isActive(); });
  }

 protected:
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override {
    auto* timer = aEvent->type() == QEvent::Timer ? qobject_cast<QTimer*>(aWatched) : nullptr;
    // The caret blink and the other ticks have intervals of their own; the background timer
    // starts at 0 (and is slowed while a page loads).
    if (timer && timer->parent() && timer->parent()->inherits("QsciScintillaQt") &&
        timer->interval() == 0 && !FTimers.contains(timer)) {
      FTimers.append(timer);
    }
    return false;
  }

 private:
  QList<QPointer<QTimer>> FTimers;
};
