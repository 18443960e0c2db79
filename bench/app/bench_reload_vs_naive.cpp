// The flicker-free reload of a page with a script of its own (set to reload on every edit),
// keystroke to DOM, against a naive
// reload of the same page (write the file, load it in a plain view, wait for the DOM), in turns:
// round by round the two take turns, the one going first alternating, so that both see the same
// load on a shared machine. Pages of 10 KB, 100 KB and 1 MB. Prints medians and 95th
// percentiles in milliseconds and the naive median over the flicker-free one (at least 1 means
// the flicker-free reload is no slower).
//
// With "stages" it also prints where the flicker-free reload's time goes, stage by stage, as
// the program marks them (shell/edit_trace.h).
//
// Usage: bench_reload_vs_naive [ROUNDS] [MAX_KB] [stages]   (headless; defaults 15 rounds, 1024 KB)
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "editors/code_editor.h"
#include "editors/editor_frame.h"
#include "mainform/file_page_info.h"
#include "mainform/main_form.h"
#include "mainform/startup.h"
#include "preview/web_preview_frame.h"
#include "shell/edit_trace.h"
#include "shell/ts_app.h"

namespace {

const QByteArray kAnchor = "<div id=\"edits\">";

QByteArray MakeScriptPage(qsizetype aBytes) {
  QByteArray page =
      "<!DOCTYPE html>\n<html><head><title>Bench</title><script>window.benchRuns = 1;</script>"
      "</head><body>\n<div id=\"edits\"></div>\n";
  for (int i = 0; page.size() < aBytes; ++i) {
    page += "<section><h2>Section " + QByteArray::number(i) +
            "</h2><p>Some <b>bold</b> text, caf\xC3\xA9.</p></section>\n";
  }
  return page + "</body></html>\n";
}

QString EditPresentScript(int aRound) {
  return QStringLiteral("!!document.getElementById('k%1')").arg(aRound);
}

QByteArray Edit(int aRound) {
  return "<i id=\"k" + QByteArray::number(aRound) + "\">x</i>";
}

// The program's window with the page in an HTML editor and its preview.
class TLiveSide {
 public:
  TLiveSide(const QString& aFile, const QByteArray& aPage) {
    TsApp().SetIsQuiting(false);
    TsApp().SetMainForm(&FWindow);
    FWindow.resize(1280, 800);
    FWindow.show();
    FEditor = dynamic_cast<TfraBaseEditor*>(FWindow.CreateNewFile(
        TNuLangType::ltHtml, QString::fromUtf8(aPage), {}, aFile, {}, true, true));
    FPreview = dynamic_cast<TfraWebPreview*>(FWindow.GetActivePageInfo()->WebPreviewWidget.data());
    if (FPreview) {
      FPreview->LoadFromCodeEditor(true);
      WaitForJs(FPreview->BrowserView()->page(),
                QStringLiteral("!!document.getElementById('edits')"), 30000);
      // Timed here is the reload, which an edit of this page would otherwise not need.
      FPreview->SetReloadOnEveryEdit(true);
    }
  }
  ~TLiveSide() {
    TsApp().SetIsQuiting(true);
    TsApp().SetMainForm(nullptr);
  }
  bool Ok() const { return FEditor && FPreview; }

  // Types the round's edit; its keystroke-to-DOM time, or a negative number when it never came.
  double Type(int aRound, TStageTimes& aStages) {
    // Each keystroke meets an idle preview: the previous reload has ended and settled.
    WaitUntil(
        [this] {
          return !FPreview->IsLoadingPreview() && !FPreview->IsDoingFlickerFreeReload() &&
                 !FPreview->IsPatchingPage();
        },
        30000);
    const QByteArray text = FEditor->Editor()->GetTextUtf8();
    const long at = text.indexOf(kAnchor) + kAnchor.size();
    const QByteArray insert = Edit(aRound);
    EditTrace::SetSink([&aStages](const char* aStage, double aMs) { aStages.Add(aStage, aMs); });
    QElapsedTimer timer;
    timer.start();
    FEditor->Editor()->SendScintilla(TnuCodeEditor::SCI_INSERTTEXT, static_cast<unsigned long>(at),
                                     insert.constData());
    const bool ok = WaitForJs(FPreview->BrowserView()->page(), EditPresentScript(aRound), 30000);
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    EditTrace::Mark("(the benchmark's poll answers)");
    EditTrace::SetSink({});
    aStages.EndRound();
    return ok ? ms : -1;
  }

 private:
  TfrmMainCustom FWindow;
  TfraBaseEditor* FEditor = nullptr;
  TfraWebPreview* FPreview = nullptr;
};

// A plain browser view that loads the page's file again after each edit.
class TNaiveSide {
 public:
  TNaiveSide(QString aFile, QByteArray aPage) : FFile(std::move(aFile)), FPage(std::move(aPage)) {
    FView.resize(640, 800);
    FView.show();
    QObject::connect(FView.page(), &QWebEnginePage::loadStarted, [this] { FLoading = true; });
    QObject::connect(FView.page(), &QWebEnginePage::loadFinished, [this] { FLoading = false; });
  }

  double Type(int aRound) {
    WaitUntil([this] { return !FLoading; }, 30000);
    FPage.insert(FPage.indexOf(kAnchor) + kAnchor.size(), Edit(aRound));
    QElapsedTimer timer;
    timer.start();
    if (!WriteFile(FFile, FPage)) {
      return -1;
    }
    FView.load(QUrl::fromLocalFile(FFile));
    const bool ok = WaitForJs(FView.page(), EditPresentScript(aRound), 30000);
    return ok ? static_cast<double>(timer.nsecsElapsed()) / 1e6 : -1;
  }

 private:
  QWebEngineView FView;
  QString FFile;
  QByteArray FPage;
  bool FLoading = false;
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  PrepareApplicationScope();
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
  const qsizetype maxKb = argc > 2 ? std::max(1, atoi(argv[2])) : 1024;
  const bool printStages = argc > 3 && std::strcmp(argv[3], "stages") == 0;
  QTemporaryDir dir;
  std::printf("page with a script, median / p95 ms   %17s %17s %13s\n", "flicker-free", "naive",
              "naive/ff");
  for (const qsizetype kb : {qsizetype(10), qsizetype(100), qsizetype(1024)}) {
    if (kb > maxKb) {
      break;
    }
    const QByteArray page = MakeScriptPage(kb << 10);
    std::vector<double> live;
    std::vector<double> naive;
    TStageTimes stages;
    {
      TLiveSide liveSide(dir.filePath(QStringLiteral("live%1.html").arg(kb)), page);
      TNaiveSide naiveSide(dir.filePath(QStringLiteral("naive%1.html").arg(kb)), page);
      if (!liveSide.Ok()) {
        std::printf("the preview did not come up\n");
        return 1;
      }
      for (int round = 0; round < rounds; ++round) {
        const bool liveFirst = round % 2 == 0;
        const double first = liveFirst ? liveSide.Type(round, stages) : naiveSide.Type(round);
        const double second = liveFirst ? naiveSide.Type(round) : liveSide.Type(round, stages);
        const double liveMs = liveFirst ? first : second;
        const double naiveMs = liveFirst ? second : first;
        if (liveMs >= 0) {
          live.push_back(liveMs);
        }
        if (naiveMs >= 0) {
          naive.push_back(naiveMs);
        }
      }
    }
    const auto [liveMedian, liveP95] = MedianP95(live);
    const auto [naiveMedian, naiveP95] = MedianP95(naive);
    std::printf("%5lld KB page                         %8.1f / %6.1f %8.1f / %6.1f %12.2fx\n",
                static_cast<long long>(kb), liveMedian, liveP95, naiveMedian, naiveP95,
                liveMedian > 0 ? naiveMedian / liveMedian : 0.0);
    if (printStages) {
      std::printf("  flicker-free: where a keystroke's time goes (median / p95 / max ms)\n");
      PrintStageTimes(stages);
    }
    std::fflush(stdout);
  }
  FinalizeApplicationScope();
  return 0;
}
