// The in-place page update: an edit reaches the page without a reload when the page can take it.
// Typing inside a paragraph, a heading, a list item, a style block replaces that one element's
// content, whatever the size of the page, and on a page with scripts too: its scripts are not run
// again, so what they built, form input and running animations stay. That content must hold no
// script, event handler or frame before or after the edit, and no script of the page may have
// changed the element or anything in it (the page itself refuses those, script_changes.js).
// Other edits on a small page without scripts change the nodes that differ. Everything else, and
// every edit of a site whose pages are set to reload on every edit (their scripts read the
// markup when the page loads), takes the flicker-free reload.
#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QVariant>
#include <memory>
#include <string>
#include <utility>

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

// What an edit takes to reach the page, worked out on a worker thread from the shown copy and
// the new one: on a big page converting, comparing and renumbering cost milliseconds each, which
// typing must not wait for.
struct TPatchPlan {
  enum class TKind { Reload, IdsOnly, ReplaceContent, WholeDocument };
  TKind Kind = TKind::Reload;
  std::shared_ptr<const std::string> Copy;  // the new copy (UTF-8)
  tesselo::TPageIdMap PageIds;              // the ids once the update is in the page
  QString Script;                           // what the page runs for the update
};

namespace {

TPatchPlan PlanPatch(const std::string& aShown, bool aShownRunsScripts,
                     const tesselo::TPageIdMap& aPageIds, const QString& aSource) {
  TPatchPlan plan;
  auto copy = std::make_shared<std::string>(aSource.toStdString());
  // Outside the new content the new copy is the shown one renumbered: only the content replaced
  // needs looking at, not the whole of a big page. A script or handler leaving with the old
  // content would have run in a fresh load of it; one coming with the new content must run.
  const auto patch = tesselo::DiffPageCopies(aShown, *copy);
  if (patch) {
    if (tesselo::CopyMayRunScripts(std::string_view(*copy).substr(
            patch->ContentStart, patch->ContentEnd - patch->ContentStart)) ||
        tesselo::CopyMayRunScripts(std::string_view(aShown).substr(
            patch->OldContentStart, patch->OldContentEnd - patch->OldContentStart))) {
      return plan;
    }
    // The elements outside the new content stay in the page under the ids it knows them by.
    plan.PageIds = aPageIds.Updated(patch->KeptIds);
    plan.Kind =
        patch->ContentChanged ? TPatchPlan::TKind::ReplaceContent : TPatchPlan::TKind::IdsOnly;
    if (patch->ContentChanged) {
      const QString content =
          QString::fromUtf8(copy->data() + patch->ContentStart,
                            static_cast<qsizetype>(patch->ContentEnd - patch->ContentStart));
      plan.Script = QStringLiteral("lumeReplaceContent(%1, %2)")
                        .arg(aPageIds.PageIdOf(patch->OldElementId))
                        .arg(JsStringLiteral(content));
    }
  } else if (copy->size() <= kMaxWholePagePatchBytes && !aShownRunsScripts &&
             !tesselo::CopyMayRunScripts(*copy)) {
    // The whole document is brought to the new text, which would undo what scripts did.
    plan.Kind = TPatchPlan::TKind::WholeDocument;
    plan.Script = QStringLiteral("lumePatchDocument(%1)").arg(JsStringLiteral(aSource));
  }
  plan.Copy = std::move(copy);
  return plan;
}

}  // namespace

void TfraWebPreview::SetShownCopy(const QString& aSource) {
  auto copy = std::make_shared<std::string>(aSource.toStdString());
  FShownCopyRunsScripts = tesselo::CopyMayRunScripts(*copy);
  FShownCopy = std::move(copy);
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
         FJsEnvInitialized && FShownCopy && !FShownCopy->empty() && !FReloadOnEveryEdit &&
         FPage->url() == BrowserUrlForPage();
}

void TfraWebPreview::ShowEditedSource(const QString& aSource) {
  if (!CanPatchPage()) {
    DoFlickerFreeReload(aSource);
    return;
  }
  // From here the update is on its way: later edits wait for it (and are folded into one).
  FPatchingPage = true;
  QPointer<TfraWebPreview> self(this);
  QThreadPool::globalInstance()->start([self, shown = FShownCopy,
                                        shownRunsScripts = FShownCopyRunsScripts,
                                        pageIds = FPageIds, aSource, generation = FPageGeneration] {
    auto plan = std::make_shared<TPatchPlan>(PlanPatch(*shown, shownRunsScripts, pageIds, aSource));
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, plan, aSource, generation] {
          // A load that began meanwhile has made the plan worthless (and ended the update).
          if (self && self->FPageGeneration == generation && self->FPatchingPage) {
            self->ApplyPatchPlan(aSource, *plan);
          }
        },
        Qt::QueuedConnection);
  });
}

void TfraWebPreview::ApplyPatchPlan(const QString& aSource, const TPatchPlan& aPlan) {
  EditTrace::Mark("compare the copies (worker)");
  FPatchingPage = false;
  // A load that began meanwhile shows the editor's text as it was then, no older than this.
  if (FExiting || !FSourceHtmlCodeEditor || FLoadingPreview || FDoingFlickerFreeWebPageReload) {
    return;
  }
  switch (aPlan.Kind) {
    case TPatchPlan::TKind::Reload: {
      // The newest text there is goes, not the one just compared.
      const QString source =
          FPendingHtmlSourceCode.isEmpty() ? aSource : std::exchange(FPendingHtmlSourceCode, {});
      DoFlickerFreeReload(source);
      return;
    }
    case TPatchPlan::TKind::IdsOnly:
      FShownCopy = aPlan.Copy;
      FPageIds = aPlan.PageIds;
      ProcessPendingSource();
      return;
    case TPatchPlan::TKind::ReplaceContent:
      SendPagePatch(aPlan.Script, aSource, [this, copy = aPlan.Copy, ids = aPlan.PageIds] {
        FShownCopy = copy;
        FPageIds = ids;
      });
      return;
    case TPatchPlan::TKind::WholeDocument:
      SendPagePatch(aPlan.Script, aSource, [this, aSource] { SetShownCopy(aSource); });
      return;
  }
}

void TfraWebPreview::SendPagePatch(const QString& aScript, const QString& aSource,
                                   std::function<void()> aCommit) {
  EditTrace::Mark("hand the update to the page");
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
  if (FCurrSelectedHtmlNodeId >= 0) {
    ExecJs(HighlightSelectedScript(PageIdOf(FCurrSelectedHtmlNodeId)));
  }
  RefreshSelectedNodeRules();
  if (aOutcome == kPatchedLinks) {
    ShowExternalFileList();
  }
  EditTrace::Mark("after the update");
  ProcessPendingSource();
}
