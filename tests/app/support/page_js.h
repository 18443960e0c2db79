#pragma once

#include <QTest>
#include <QVariant>
#include <QWebEnginePage>

// Runs a script in the page and waits for its value.
inline QVariant EvalJs(QWebEnginePage* aPage, const QString& aScript, quint32 aWorld = 0) {
  QVariant result;
  bool done = false;
  aPage->runJavaScript(aScript, aWorld, [&](const QVariant& aValue) {
    result = aValue;
    done = true;
  });
  for (int waited = 0; !done && waited < 20000; waited += 5) {
    QTest::qWait(5);
  }
  return result;
}
