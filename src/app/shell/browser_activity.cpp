#include "shell/browser_activity.h"

#include <QList>
#include <QPointer>

namespace {

QList<QPointer<QObject>>& LoadingPages() {
  static QList<QPointer<QObject>> pages;
  return pages;
}

}  // namespace

namespace BrowserActivity {

void SetLoading(QObject* aPage, bool aLoading) {
  QList<QPointer<QObject>>& pages = LoadingPages();
  pages.removeAll(nullptr);
  pages.removeAll(QPointer<QObject>(aPage));
  if (aLoading && aPage) {
    pages.append(aPage);
  }
}

bool AnyLoading() {
  QList<QPointer<QObject>>& pages = LoadingPages();
  pages.removeAll(nullptr);
  return !pages.isEmpty();
}

}  // namespace BrowserActivity
