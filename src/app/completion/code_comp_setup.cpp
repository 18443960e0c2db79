/*
 * Registers the CSS and HTML completion item providers, CSS first, either later through the
 * deferred queue or at once.
 */
#include "completion/code_comp_setup.h"

#include <QString>

#include "core/completion/css_code_comp_items_provider.h"
#include "core/completion/html_code_comp_items_provider.h"
#include "shell/delay_queue.h"

void QueueCodeCompletionSetup() {
  // Each registration is queued as its own deferred step, with a label naming the call it makes.
  PostDelayedProc(
      [] { tesselo::TCssCodeCompItemsProvider::RegisterCssCodeCompProvderSingleInstance(); },
      QStringLiteral("CssCodeCompItemsProvider.RegisterCssCodeCompProvderSingleInstance"));
  PostDelayedProc(
      [] { tesselo::THtmlCodeCompItemsProvider::RegisterHtmlCodeCompProvderSingleInstance(); },
      QStringLiteral("HtmlCodeCompItemsProvider.RegisterHtmlCodeCompProvderSingleInstance"));
}

void RegisterCodeCompletionNow() {
  tesselo::TCssCodeCompItemsProvider::RegisterCssCodeCompProvderSingleInstance();
  tesselo::THtmlCodeCompItemsProvider::RegisterHtmlCodeCompProvderSingleInstance();
}
