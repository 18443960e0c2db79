#include "completion/code_comp_setup.h"

#include <QString>
#include <any>
#include <memory>

#include "core/completion/css_code_comp_items_provider.h"
#include "core/completion/css_tokenizer.h"
#include "core/completion/html_code_comp_items_provider.h"
#include "editors/css_editor.h"
#include "shell/delay_queue.h"

namespace {

// Runs on the parse worker: the tokens of the whole sheet, or nothing when the parse stopped.
void InstallCssCompletionTokenizer() {
  TfraCssEditor::SetCompletionTokenizer([](std::string_view aSrc, std::stop_token aStop) {
    auto tokens = std::make_shared<tesselo::THclCSSTokenList>();
    if (!tokens->Tokenize(aSrc, &aStop)) {
      return std::any();
    }
    return std::any(std::shared_ptr<const tesselo::THclCSSTokenList>(std::move(tokens)));
  });
}

}  // namespace

void QueueCodeCompletionSetup() {
  InstallCssCompletionTokenizer();
  PostDelayedProc(
      [] { tesselo::TCssCodeCompItemsProvider::RegisterCssCodeCompProvderSingleInstance(); },
      QStringLiteral("CssCodeCompItemsProvider.RegisterCssCodeCompProvderSingleInstance"));
  PostDelayedProc(
      [] { tesselo::THtmlCodeCompItemsProvider::RegisterHtmlCodeCompProvderSingleInstance(); },
      QStringLiteral("HtmlCodeCompItemsProvider.RegisterHtmlCodeCompProvderSingleInstance"));
}

void RegisterCodeCompletionNow() {
  InstallCssCompletionTokenizer();
  tesselo::TCssCodeCompItemsProvider::RegisterCssCodeCompProvderSingleInstance();
  tesselo::THtmlCodeCompItemsProvider::RegisterHtmlCodeCompProvderSingleInstance();
}
