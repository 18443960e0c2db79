#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

// Which of the program's browser pages are loading. The browser runs its own work on the
// program's main thread, where a page load takes dozens of short turns one after another; work
// that can wait (an editor's background layout of a big text) holds back meanwhile, so that
// each of those turns is not kept waiting. Main thread only.
class TBrowserActivity final : public QObject {
  Q_OBJECT
 public:
  static TBrowserActivity& Inst();

  // aPage begins or ends a load. A page destroyed while loading stops counting by itself.
  void SetLoading(QObject* aPage, bool aLoading);

  // True while any page is loading.
  bool AnyLoading();

 Q_SIGNALS:
  // The last page loading has ended its load (or gone).
  void allLoadsEnded();

 private:
  using QObject::QObject;
  void DropGonePages();
  void OnPageDestroyed();

  QList<QPointer<QObject>> FLoadingPages;
};
