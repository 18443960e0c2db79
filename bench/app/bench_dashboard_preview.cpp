// The live preview on a page built like a published admin dashboard: jQuery, a chart that a
// script draws with an opening animation, a table that a script enhances (sorting, zebra rows, an
// entries count), a sidebar a script can collapse, about 40 KB of HTML and a 200 KB style sheet.
// Real sites all have scripts, so this is the page the preview meets in real use.
//
// Two figures, each with the preview updating the page in place (its scripts are not run again)
// and with "Reload the page on every edit" set, the way a page that reads its markup at load is
// shown:
// - keystroke to DOM for a text edit in a paragraph, each keystroke meeting an idle preview
//   (median and 95th percentile);
// - typing 10 characters a second: for every keystroke, the time until the page shows it, and
//   how many page loads the typing cost (each one replays the chart's animation and resets what
//   the scripts built).
//
// Every document of the page gets a watcher at its creation (a script of the benchmark's own)
// that notes, on the page's clock, when the paragraph first holds each length. Its notes are read
// between keystrokes, so a document that a reload replaces still reports what it showed.
//
// Usage: bench_dashboard_preview [ROUNDS] [KEYS]   (headless; defaults 30 rounds, 30 keys)
#include <QApplication>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>
#include "bench_support.h"

#include "editors/code_editor.h"
#include "editors/editor_frame.h"
#include "mainform/file_page_info.h"
#include "mainform/main_form.h"
#include "mainform/startup.h"
#include "preview/web_preview_frame.h"
#include "shell/ts_app.h"

namespace {

// A style sheet of the size and shape of a CSS framework's: a grid, utilities for every
// breakpoint, components with their states.
QByteArray MakeStyleSheet(qsizetype aBytes) {
  QByteArray css =
      ":root{--brand:#0d6efd;--muted:#6c757d}*,::after,::before{box-sizing:border-box}"
      "body{margin:0;font-family:system-ui,sans-serif;line-height:1.5;color:#212529}"
      ".sidebar{position:fixed;top:0;bottom:0;width:240px;background:#212529;color:#fff;"
      "transition:width .3s}.sidebar.collapsed{width:64px}.main{margin-left:240px;padding:1rem}"
      ".card{border:1px solid rgba(0,0,0,.125);border-radius:.375rem;margin-bottom:1rem}"
      ".card-body{padding:1rem}.table{width:100%;border-collapse:collapse}"
      ".table td,.table th{padding:.5rem;border-bottom:1px solid #dee2e6}"
      ".table-striped tr.odd td{background:rgba(0,0,0,.05)}\n";
  const char* breakpoints[] = {"", "-sm", "-md", "-lg", "-xl", "-xxl"};
  const int widths[] = {0, 576, 768, 992, 1200, 1400};
  const char* props[] = {"margin", "padding", "margin-top", "padding-left", "gap"};
  int round = 0;
  while (css.size() < aBytes) {
    for (int b = 0; b < 6 && css.size() < aBytes; ++b) {
      if (widths[b] > 0) {
        css += "@media (min-width:" + QByteArray::number(widths[b]) + "px){";
      }
      for (int p = 0; p < 5; ++p) {
        for (int n = 0; n <= 5; ++n) {
          css += "." + QByteArray(props[p]).left(1) + QByteArray::number(round) + breakpoints[b] +
                 "-" + QByteArray::number(n) + "{" + props[p] + ":" + QByteArray::number(n * 0.25) +
                 "rem!important}";
        }
      }
      css += ".col" + QByteArray(breakpoints[b]) + "-" + QByteArray::number(round % 12 + 1) +
             "{flex:0 0 auto;width:" + QByteArray::number((round % 12 + 1) * 100.0 / 12) + "%}";
      css += ".btn-v" + QByteArray::number(round) + breakpoints[b] +
             ":hover:not(:disabled){color:#fff;background-color:#0b5ed7;border-color:#0a58ca}";
      if (widths[b] > 0) {
        css += "}";
      }
      css += "\n";
    }
    ++round;
  }
  return css;
}

// The dashboard: navigation, cards, the chart, the table and the paragraph the edits go into.
QByteArray MakeDashboardPage(qsizetype aBytes) {
  QByteArray page =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>Admin Dashboard</title>\n<link rel=\"stylesheet\" href=\"css/dashboard.css\">\n"
      "</head><body>\n"
      "<nav class=\"sidebar\" id=\"sidebar\"><button id=\"toggle\">&#9776;</button><ul>"
      "<li><a href=\"#\">Dashboard</a></li><li><a href=\"#\">Orders</a></li>"
      "<li><a href=\"#\">Customers</a></li><li><a href=\"#\">Reports</a></li></ul></nav>\n"
      "<main class=\"main\">\n<h1>Dashboard</h1>\n"
      "<div class=\"card\"><div class=\"card-body\"><h2>Revenue</h2>"
      "<p id=\"edits\">Monthly revenue</p>"
      "<canvas id=\"chart\" width=\"600\" height=\"200\"></canvas></div></div>\n"
      "<div class=\"card\"><div class=\"card-body\"><h2>Latest orders</h2>"
      "<div id=\"info\"></div><table class=\"table\" id=\"orders\"><thead><tr>"
      "<th>#</th><th>Customer</th><th>Product</th><th>Amount</th><th>Status</th></tr></thead>"
      "<tbody>\n";
  const char* statuses[] = {"Paid", "Pending", "Shipped", "Refunded"};
  const QByteArray tail =
      "</tbody></table></div></div>\n</main>\n"
      "<script src=\"js/jquery.min.js\"></script>\n"
      "<script>\n"
      "// The chart draws itself in with an opening animation, as chart libraries do.\n"
      "(function() {\n"
      "  var c = document.getElementById('chart').getContext('2d');\n"
      "  var data = [12, 19, 3, 5, 2, 3, 9, 14, 11, 7, 16, 20];\n"
      "  var start = performance.now();\n"
      "  function frame(now) {\n"
      "    var t = Math.min(1, (now - start) / 600);\n"
      "    c.clearRect(0, 0, 600, 200);\n"
      "    data.forEach(function(v, i) {\n"
      "      c.fillStyle = '#0d6efd';\n"
      "      c.fillRect(i * 50 + 5, 200 - v * 9 * t, 40, v * 9 * t);\n"
      "    });\n"
      "    if (t < 1) { requestAnimationFrame(frame); }\n"
      "  }\n"
      "  requestAnimationFrame(frame);\n"
      "})();\n"
      "// The table gets zebra rows, sorting by a header click and an entries count.\n"
      "$(function() {\n"
      "  var $rows = $('#orders tbody tr');\n"
      "  $rows.filter(':odd').addClass('odd');\n"
      "  $('#orders').addClass('table-striped');\n"
      "  $('#info').text('Showing 1 to ' + $rows.length + ' of ' + $rows.length + ' entries');\n"
      "  $('#orders th').on('click', function() {\n"
      "    var i = $(this).index();\n"
      "    var sorted = $('#orders tbody tr').get().sort(function(a, b) {\n"
      "      return $(a).children().eq(i).text().localeCompare($(b).children().eq(i).text());\n"
      "    });\n"
      "    $('#orders tbody').append(sorted);\n"
      "  });\n"
      "  $('#toggle').on('click', function() { $('#sidebar').toggleClass('collapsed'); });\n"
      "});\n"
      "</script>\n</body></html>\n";
  int row = 0;
  while (page.size() + tail.size() < aBytes) {
    page += "<tr><td>" + QByteArray::number(1000 + row) + "</td><td>Customer " +
            QByteArray::number(row * 7 % 97) + "</td><td>Product " + QByteArray::number(row % 13) +
            "</td><td>$" + QByteArray::number(row * 37 % 900 + 10) +
            ".00</td><td><span class=\"badge\">" + statuses[row % 4] + "</span></td></tr>\n";
    ++row;
  }
  return page + tail;
}

// The benchmark's own watcher, in every document from its creation: when the paragraph first
// held each length, on the page's clock (which follows the system clock).
QWebEngineScript LengthWatcher() {
  QWebEngineScript script;
  script.setName(QStringLiteral("bench-length-watcher"));
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(QWebEngineScript::MainWorld);
  script.setSourceCode(
      QStringLiteral("window.benchSeen = {};"
                     "(function() {"
                     "  function note() {"
                     "    var p = document.getElementById('edits');"
                     "    if (p) {"
                     "      var n = p.textContent.length;"
                     "      if (!(n in window.benchSeen)) {"
                     "        window.benchSeen[n] = performance.timeOrigin + performance.now();"
                     "      }"
                     "    }"
                     "  }"
                     "  new MutationObserver(note).observe(document,"
                     "      {childList: true, subtree: true, characterData: true});"
                     "})();"));
  return script;
}

// Folds a document's notes into aSeen, keeping each length's earliest time. The notes carry
// their own times, so they are read only every 20 ms, leaving the program idle in between as it
// is while someone types (a busy event loop would hold back the editor's idle-time parse).
void ReadSeen(QWebEnginePage* aPage, std::map<int, double>& aSeen) {
  QElapsedTimer pause;
  pause.start();
  while (pause.elapsed() < 20) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  }
  const QString notes =
      EvalJsString(aPage, QStringLiteral("JSON.stringify(window.benchSeen || {})"));
  const QJsonObject object = QJsonDocument::fromJson(notes.toUtf8()).object();
  for (auto it = object.begin(); it != object.end(); ++it) {
    const int length = it.key().toInt();
    const double at = it.value().toDouble();
    auto known = aSeen.find(length);
    if (known == aSeen.end() || at < known->second) {
      aSeen[length] = at;
    }
  }
}

struct TDashboardFigures {
  std::pair<double, double> KeystrokeToDom;  // median, 95th percentile, idle preview
  std::pair<double, double> TypingShown;     // median, 95th percentile, 10 keys a second
  double TypingMax = 0;
  double WithinBudget = 0;  // share of typed keystrokes shown within 100 ms
  int Loads = 0;            // page loads while typing (each replays the chart's animation)
  double LongestWait = 0;   // the longest time the page showed no progress while typing
};

TDashboardFigures Measure(const QString& aSiteDir, const QByteArray& aPage, bool aReloadAlways,
                          int aRounds, int aKeys) {
  TsApp().SetIsQuiting(false);
  TfrmMainCustom window;
  TsApp().SetMainForm(&window);
  window.resize(1280, 800);
  window.show();
  const QString file = QDir(aSiteDir).filePath(QStringLiteral("index.html"));
  auto* editor = dynamic_cast<TfraBaseEditor*>(window.CreateNewFile(
      TNuLangType::ltHtml, QString::fromUtf8(aPage), {}, file, {}, true, true));
  auto* preview =
      editor ? dynamic_cast<TfraWebPreview*>(window.GetActivePageInfo()->WebPreviewWidget.data())
             : nullptr;
  TDashboardFigures figures;
  if (!preview) {
    return figures;
  }
  QWebEnginePage* page = preview->BrowserView()->page();
  page->scripts().insert(LengthWatcher());
  preview->SetReloadOnEveryEdit(aReloadAlways);
  preview->LoadFromCodeEditor(true);
  auto idle = [preview] {
    return !preview->IsLoadingPreview() && !preview->IsDoingFlickerFreeReload() &&
           !preview->IsPatchingPage();
  };
  WaitForJs(page,
            QStringLiteral("!!document.getElementById('info') && "
                           "document.getElementById('info').textContent.length > 0"),
            30000);
  WaitUntil(idle, 30000);
  WaitUntil([editor] { return !editor->IsParsing(); }, 30000);

  const QByteArray anchor = "<p id=\"edits\">";
  const long at = editor->Editor()->GetTextUtf8().indexOf(anchor) + anchor.size();
  auto shownLength = [page] {
    return EvalJsString(page, QStringLiteral("String(document.getElementById('edits') ? "
                                             "document.getElementById('edits').textContent"
                                             ".length : -1)"))
        .toInt();
  };

  // Keystroke to DOM, each keystroke meeting an idle preview.
  std::vector<double> latencies;
  for (int round = 0; round < aRounds; ++round) {
    WaitUntil(idle, 30000);
    const int before = shownLength();
    const double start = WallClockMs();
    editor->Editor()->SendScintilla(TnuCodeEditor::SCI_INSERTTEXT, static_cast<unsigned long>(at),
                                    "x");
    std::map<int, double> seen;
    QElapsedTimer timeout;
    timeout.start();
    while (timeout.elapsed() < 30000) {
      ReadSeen(page, seen);
      if (auto it = seen.find(before + 1); it != seen.end()) {
        latencies.push_back(std::max(0.0, it->second - start));
        break;
      }
    }
    // The next keystroke meets a page that has drawn this one.
    WaitForDrawnFrame(page);
  }
  figures.KeystrokeToDom = MedianP95(latencies);

  // Typing at 10 characters a second.
  WaitUntil(idle, 30000);
  const int base = shownLength();
  int loads = 0;
  auto connection =
      QObject::connect(preview, &TfraWebPreview::previewLoadFinished, [&loads] { ++loads; });
  std::vector<double> typedAt;
  std::map<int, double> seen;

  constexpr double kGapMs = 100;
  QElapsedTimer clock;
  clock.start();
  for (int key = 0; key < aKeys; ++key) {
    while (static_cast<double>(clock.nsecsElapsed()) / 1e6 < key * kGapMs) {
      ReadSeen(page, seen);
    }
    typedAt.push_back(WallClockMs());
    editor->Editor()->SendScintilla(TnuCodeEditor::SCI_INSERTTEXT, static_cast<unsigned long>(at),
                                    "y");
  }
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 30000 && !seen.count(base + aKeys)) {
    ReadSeen(page, seen);
  }
  QObject::disconnect(connection);
  std::vector<double> shown;
  for (int key = 0; key < aKeys; ++key) {
    // The first time the page held this keystroke: a length it reached, this one's or a later.
    double first = -1;
    for (auto it = seen.lower_bound(base + key + 1); it != seen.end(); ++it) {
      first = first < 0 ? it->second : std::min(first, it->second);
    }
    if (first >= 0) {
      shown.push_back(std::max(0.0, first - typedAt[static_cast<std::size_t>(key)]));
    }
  }
  figures.TypingShown = MedianP95(shown);
  figures.TypingMax = shown.empty() ? 0 : *std::max_element(shown.begin(), shown.end());
  figures.WithinBudget =
      shown.empty() ? 0
                    : static_cast<double>(std::count_if(shown.begin(), shown.end(),
                                                        [](double aMs) { return aMs <= 100; })) /
                          static_cast<double>(aKeys);
  figures.Loads = loads;
  // From the first keystroke to the last one shown, how long the page went without change.
  double last = typedAt.front();
  for (auto it = seen.upper_bound(base); it != seen.end(); ++it) {
    if (it->second >= last) {
      figures.LongestWait = std::max(figures.LongestWait, it->second - last);
      last = it->second;
    }
  }
  TsApp().SetIsQuiting(true);
  TsApp().SetMainForm(nullptr);
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  PrepareApplicationScope();
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 30;
  const int keys = argc > 2 ? std::max(1, atoi(argv[2])) : 30;
  QTemporaryDir dir;
  QDir site(dir.path());
  site.mkpath(QStringLiteral("css"));
  site.mkpath(QStringLiteral("js"));
  const QByteArray css = MakeStyleSheet(200 << 10);
  QFile jquery(QStringLiteral(TESSELO_SOURCE_DIR "/node_modules/jquery/dist/jquery.min.js"));
  if (!jquery.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "jQuery is missing: run scripts/setup-machine first\n");
    return 1;
  }
  const QByteArray page = MakeDashboardPage(40 << 10);
  WriteFile(site.filePath(QStringLiteral("css/dashboard.css")), css);
  WriteFile(site.filePath(QStringLiteral("js/jquery.min.js")), jquery.readAll());
  // The page itself is the editor's unsaved text, as while someone works on it.
  std::printf("dashboard: %lld KB of HTML with jQuery and two scripts, a %lld KB style sheet\n",
              static_cast<long long>(page.size() >> 10), static_cast<long long>(css.size() >> 10));
  std::printf("%-21s %19s %29s %9s %11s %12s\n", "", "keystroke to DOM ms",
              "typing 10/s: shown after ms", "in 100 ms", "longest", "page loads");
  std::printf("%-21s %19s %29s %9s %11s\n", "", "median / p95", "median / p95 / max", "",
              "wait ms");
  for (const bool reloadAlways : {false, true}) {
    const TDashboardFigures f = Measure(dir.path(), page, reloadAlways, rounds, keys);
    std::printf("%-21s %8.1f / %8.1f %8.1f / %7.1f / %7.1f %8.0f%% %11.0f %6d of %d\n",
                reloadAlways ? "reload on every edit" : "in place", f.KeystrokeToDom.first,
                f.KeystrokeToDom.second, f.TypingShown.first, f.TypingShown.second, f.TypingMax,
                f.WithinBudget * 100, f.LongestWait, f.Loads, keys);
    std::fflush(stdout);
  }
  FinalizeApplicationScope();
  return 0;
}
