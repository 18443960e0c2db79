#pragma once

// Helpers shared by the preview benchmarks.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWebEnginePage>
#include <algorithm>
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

// Median and 95th percentile of the samples; zeros when there are none.
inline std::pair<double, double> MedianP95(std::vector<double> aMs) {
  if (aMs.empty()) {
    return {0, 0};
  }
  std::sort(aMs.begin(), aMs.end());
  return {aMs[aMs.size() / 2], aMs[std::min(aMs.size() - 1, aMs.size() * 95 / 100)]};
}
