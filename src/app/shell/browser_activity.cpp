#include "shell/browser_activity.h"

#include <QCoreApplication>

TBrowserActivity& TBrowserActivity::Inst() {
  // Belongs to the application object and goes with it; a new one comes with a new application.
  static QPointer<TBrowserActivity> instance;
  if (!instance) {
    instance = new TBrowserActivity(QCoreApplication::instance());
  }
  return *instance;
}

void TBrowserActivity::DropGonePages() {
  FLoadingPages.removeAll(nullptr);
}

void TBrowserActivity::SetLoading(QObject* aPage, bool aLoading) {
  const bool wasLoading = AnyLoading();
  FLoadingPages.removeAll(QPointer<QObject>(aPage));
  if (aLoading && aPage) {
    FLoadingPages.append(aPage);
    connect(aPage, &QObject::destroyed, this, &TBrowserActivity::OnPageDestroyed,
            Qt::UniqueConnection);
  }
  if (wasLoading && !AnyLoading()) {
    Q_EMIT allLoadsEnded();
  }
}

void TBrowserActivity::OnPageDestroyed() {
  // The page's pointer is already cleared: a page gone while loading stops counting now.
  const bool wasLoading = !FLoadingPages.isEmpty();
  DropGonePages();
  if (wasLoading && FLoadingPages.isEmpty()) {
    Q_EMIT allLoadsEnded();
  }
}

bool TBrowserActivity::AnyLoading() {
  DropGonePages();
  return !FLoadingPages.isEmpty();
}
