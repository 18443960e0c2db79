#pragma once

class QObject;

// Which of the program's browser pages are loading. The browser runs its own work on the
// program's main thread, where a page load takes dozens of short turns one after another; work
// that can wait (an editor's background layout of a big text) holds back meanwhile, so that
// each of those turns is not kept waiting. Main thread only.
namespace BrowserActivity {

// aPage begins or ends a load. A page destroyed while loading stops counting by itself.
void SetLoading(QObject* aPage, bool aLoading);

// True while any page is loading.
bool AnyLoading();

}  // namespace BrowserActivity
