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
#include "shell/edit_trace.h"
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
  FPageIds = {};
}

std::int64_t TfraWebPreview::PageIdOf(std::int64_t aNodeId) const {
  return FPageIds.PageIdOf(aNodeId);
}

std::int64_t TfraWebPreview::NodeIdOf(std::int64_t aPageId) const {
  return FPageIds.NodeIdOf(aPageId);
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
  EditTrace::Mark("convert the copy to UTF-8");
  // The shown copy runs no scripts, and outside the new content the new copy is the shown one
  // renumbered: only the new content needs looking at, not the whole of a big page.
  const auto patch = tesselo::DiffPageCopies(FShownCopy, copy);
  EditTrace::Mark("compare the copies");
  if (patch && tesselo::CopyMayRunScripts(std::string_view(copy).substr(
                   patch->ContentStart, patch->ContentEnd - patch->ContentStart))) {
    DoFlickerFreeReload(aSource);
    return;
  }
  if (patch) {
    // The elements outside the new content stay in the page under the ids it knows them by.
    auto pageIds = std::make_shared<tesselo::TPageIdMap>(FPageIds.Updated(patch->KeptIds));
    EditTrace::Mark("page id bookkeeping");
    auto shown = std::make_shared<std::string>(std::move(copy));
    auto commit = [this, shown, pageIds] {
      FShownCopy = std::move(*shown);
      FPageIds = std::move(*pageIds);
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
  if (copy.size() <= kMaxWholePagePatchBytes && !tesselo::CopyMayRunScripts(copy)) {
    SendPagePatch(QStringLiteral("lumePatchDocument(%1)").arg(JsStringLiteral(aSource)), aSource,
                  [this, aSource] { SetShownCopy(aSource); });
    return;
  }
  DoFlickerFreeReload(aSource);
}

void TfraWebPreview::SendPagePatch(const QString& aScript, const QString& aSource,
                                   std::function<void()> aCommit) {
  EditTrace::Mark("build the script");
  FPatchingPage = true;
  QPointer<TfraWebPreview> self(this);
  FPage->runJavaScript(aScript, TPreviewPage::kScriptWorld,
                       [self, aSource, commit = std::move(aCommit),
                        generation = FPageGeneration](const QVariant& aResult) {
                         if (!self || self->FPageGeneration != generation) {
                           return;  // another document is loading or shown by now
                         }
                         EditTrace::Mark("update in the page");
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
  EditTrace::Mark("after the update");
  ProcessPendingSource();
}
