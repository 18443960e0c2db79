// The in-place page update: an edit reaches the page without a reload when the page can take it.
// Typing inside a paragraph, a heading, a list item, a style block replaces that one element's
// content, whatever the size of the page; other edits on a small page change the nodes that
// differ. Pages that must load again (their scripts have to run on the new text) and everything
// else take the flicker-free reload.
#include <QPointer>
#include <QVariant>

#include "core/preview/page_copy_diff.h"
#include "preview/page_scripts.h"
#include "preview/preview_page.h"
#include "preview/preview_sites.h"
#include "preview/web_preview_frame.h"
#include "shell/editor_interfaces.h"

namespace {

const QString kPatched = QStringLiteral("patched");
const QString kPatchedLinks = QStringLiteral("patched-links");

// Above this size a whole-document update costs more than a reload.
constexpr std::size_t kMaxWholePagePatchBytes = std::size_t{48} * 1024;

}  // namespace

void TfraWebPreview::SetShownCopy(const QString& aSource) {
  FShownCopy = aSource.toStdString();
  FShownCopyRunsScripts = tesselo::CopyMayRunScripts(FShownCopy);
  FPageIdOfNodeId.clear();
  FNodeIdOfPageId.clear();
}

std::int64_t TfraWebPreview::PageIdOf(std::int64_t aNodeId) const {
  return FPageIdOfNodeId.value(aNodeId, aNodeId);
}

std::int64_t TfraWebPreview::NodeIdOf(std::int64_t aPageId) const {
  return FNodeIdOfPageId.value(aPageId, aPageId);
}

bool TfraWebPreview::CanPatchPage() const {
  // Only a settled page that came from the editor, with the program's scripts in it, is updated
  // in place; one update at a time, so they reach the page in the order of the edits.
  return FBrowserInitialized && !FExiting && FSourceHtmlCodeEditor && !FLoadingPreview &&
         !FDoingFlickerFreeWebPageReload && !FPatchingPage && FCurrentHtmlCodeIsFromCodeEditor &&
         FJsEnvInitialized && !FShownCopy.empty() && !FShownCopyRunsScripts &&
         FPage->url() == BrowserUrlForPage();
}

void TfraWebPreview::ShowEditedSource(const QString& aSource) {
  if (!CanPatchPage()) {
    DoFlickerFreeReload(aSource);
    return;
  }
  std::string copy = aSource.toStdString();
  if (tesselo::CopyMayRunScripts(copy)) {
    DoFlickerFreeReload(aSource);
    return;
  }
  if (const auto patch = tesselo::DiffPageCopies(FShownCopy, copy)) {
    // The elements outside the new content stay in the page under the ids it knows them by.
    auto pageIdOf = std::make_shared<QHash<std::int64_t, std::int64_t>>();
    auto nodeIdOf = std::make_shared<QHash<std::int64_t, std::int64_t>>();
    for (const auto& [oldId, newId] : patch->KeptIds) {
      const std::int64_t pageId = PageIdOf(oldId);
      if (pageId != newId) {
        pageIdOf->insert(newId, pageId);
        nodeIdOf->insert(pageId, newId);
      }
    }
    auto shown = std::make_shared<std::string>(std::move(copy));
    auto commit = [this, shown, pageIdOf, nodeIdOf] {
      FShownCopy = std::move(*shown);
      FPageIdOfNodeId = std::move(*pageIdOf);
      FNodeIdOfPageId = std::move(*nodeIdOf);
    };
    if (!patch->ContentChanged) {
      commit();
      return;
    }
    const QString content =
        QString::fromUtf8(shown->data() + patch->ContentStart,
                          static_cast<qsizetype>(patch->ContentEnd - patch->ContentStart));
    SendPagePatch(QStringLiteral("lumeReplaceContent(%1, %2)")
                      .arg(PageIdOf(patch->OldElementId))
                      .arg(JsStringLiteral(content)),
                  aSource, commit);
    return;
  }
  if (copy.size() <= kMaxWholePagePatchBytes) {
    SendPagePatch(QStringLiteral("lumePatchDocument(%1)").arg(JsStringLiteral(aSource)), aSource,
                  [this, aSource] { SetShownCopy(aSource); });
    return;
  }
  DoFlickerFreeReload(aSource);
}

void TfraWebPreview::SendPagePatch(const QString& aScript, const QString& aSource,
                                   std::function<void()> aCommit) {
  FPatchingPage = true;
  QPointer<TfraWebPreview> self(this);
  FPage->runJavaScript(aScript, TPreviewPage::kScriptWorld,
                       [self, aSource, commit = std::move(aCommit),
                        generation = FPageGeneration](const QVariant& aResult) {
                         if (!self || self->FPageGeneration != generation) {
                           return;  // another document is loading or shown by now
                         }
                         const QString outcome = aResult.toString();
                         if (outcome == kPatched || outcome == kPatchedLinks) {
                           commit();
                         }
                         self->OnPagePatched(aSource, outcome);
                       });
}

void TfraWebPreview::OnPagePatched(const QString& aSource, const QString& aOutcome) {
  FPatchingPage = false;
  if (FExiting || !FSourceHtmlCodeEditor || FLoadingPreview || FDoingFlickerFreeWebPageReload) {
    return;
  }
  if (aOutcome != kPatched && aOutcome != kPatchedLinks) {
    // The page could not take it (or was gone): a full reload shows the newest text there is.
    QString source = aSource;
    if (!FPendingHtmlSourceCode.isEmpty()) {
      source = FPendingHtmlSourceCode;
      FPendingHtmlSourceCode.clear();
    }
    DoFlickerFreeReload(source);
    return;
  }
  const QUrl url = BrowserUrlForPage();
  if (url.scheme() == AppSchemeName()) {
    // A later navigation to the page (a reload, a script) gets the text now shown.
    TPreviewSites::Inst().SetPageCopy(url, aSource);
  }
  const std::int64_t caretNode = FSourceHtmlCodeEditor->GetHtmlNodeIdAtCaret();
  if (caretNode >= 0) {
    FCurrSelectedHtmlNodeId = caretNode;
  }
  ExecJs(HighlightSelectedScript(PageIdOf(FCurrSelectedHtmlNodeId)));
  RefreshSelectedNodeRules();
  if (aOutcome == kPatchedLinks) {
    ShowExternalFileList();
  }
  ProcessPendingSource();
}
