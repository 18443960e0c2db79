// Keystroke to visible completion list in the real editors: "<" typed on a new line of a 1 MB
// HTML page, "c" typed in an empty rule of a 200 KB style sheet. The clock runs from the key
// press until the list is shown (the idle-time background parse of the whole document
// included: the list opens from a parse of the current text). Beside it, what one more
// keystroke costs while the list is up (it refilters at once, without a parse). One frame at
// 60 Hz (16.7 ms) is printed as the reference.
//
// Usage: bench_completion_latency [ROUNDS]   (headless)
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "completion/code_comp_list.h"
#include "completion/code_comp_setup.h"
#include "editors/code_editor.h"
#include "editors/css_editor.h"
#include "editors/html_editor.h"
#include "mainform/file_page_info.h"
#include "mainform/startup.h"

namespace {

QString MakePage(qsizetype aBytes) {
  QString page = QStringLiteral("<!DOCTYPE html>\n<html><head><title>x</title></head><body>\n");
  for (int i = 0; page.size() < aBytes; ++i) {
    page += QStringLiteral(
                "<div class=\"row r%1\"><p>Some text of row %1 with <a href=\"#a%1\">a link</a> "
                "and <b>bold</b> words.</p></div>\n")
                .arg(i);
  }
  return page + QStringLiteral("\n</body></html>\n");
}

QString MakeSheet(qsizetype aBytes) {
  QString sheet;
  for (int i = 0; sheet.size() < aBytes; ++i) {
    sheet += QStringLiteral(".rule%1 { margin: 1px 2px; padding: 3px; color: #123456; }\n").arg(i);
  }
  return sheet + QStringLiteral("p {\n\n}\n");
}

void Key(QWidget* aTarget, int aKey, const QString& aText = {}) {
  QKeyEvent press(QEvent::KeyPress, aKey, Qt::NoModifier, aText);
  QApplication::sendEvent(aTarget, &press);
  QKeyEvent release(QEvent::KeyRelease, aKey, Qt::NoModifier, aText);
  QApplication::sendEvent(aTarget, &release);
}

bool ListShows() {
  return TfrmCodeCompList::Existing() && TfrmCodeCompList::Existing()->IsDisplaying();
}

struct TResult {
  std::vector<double> Open;
  std::vector<double> Refilter;
  std::vector<double> Plain;  // a keystroke with no list up (Backspace), for comparison
};

// Each round: the key that opens the list, one more letter (refilter), Escape, then both keys
// taken back; the next round waits for a parse of the text as it is again.
TResult Measure(TfraBaseEditor& aEditor, int aCaret, int aOpenKey, const QString& aOpenText,
                int aMoreKey, const QString& aMoreText, int aRounds) {
  TResult result;
  aEditor.SetSelectionPos(aCaret, aCaret);
  for (int round = 0; round < aRounds; ++round) {
    if (!WaitUntil([&] { return aEditor.IsCompletionDataCurrent() && !aEditor.IsParsing(); },
                   60000)) {
      std::fprintf(stderr, "the document was never parsed\n");
      break;
    }
    QElapsedTimer timer;
    timer.start();
    Key(aEditor.Editor(), aOpenKey, aOpenText);
    if (!WaitUntil(ListShows, 60000)) {
      std::fprintf(stderr, "no list in round %d\n", round);
      break;
    }
    result.Open.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    timer.restart();
    Key(aEditor.Editor(), aMoreKey, aMoreText);
    result.Refilter.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    Key(aEditor.Editor(), Qt::Key_Escape);
    timer.restart();
    Key(aEditor.Editor(), Qt::Key_Backspace);
    result.Plain.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    Key(aEditor.Editor(), Qt::Key_Backspace);
  }
  return result;
}

void Print(const char* aWhat, const TResult& aResult) {
  const auto [openMedian, openP95] = MedianP95(aResult.Open);
  const auto [moreMedian, moreP95] = MedianP95(aResult.Refilter);
  const auto [plainMedian, plainP95] = MedianP95(aResult.Plain);
  std::printf(
      "%s: keystroke to visible list median %.1f ms, p95 %.1f ms; next keystroke (refilter) "
      "median %.2f ms, p95 %.2f ms; a keystroke without the list median %.2f ms, p95 %.2f ms "
      "(%zu rounds; one frame = 16.7 ms)\n",
      aWhat, openMedian, openP95, moreMedian, moreP95, plainMedian, plainP95, aResult.Open.size());
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  PrepareApplicationScope();
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
  RegisterCodeCompletionNow();
  {
    TFilePageInfo page;
    TfraHtmlEditor html(QStringLiteral("Noname1.html"), &page);
    html.resize(900, 700);
    html.show();
    html.activateWindow();
    const QString text = MakePage(1 << 20);
    html.SetEditorText(text, true);
    html.FocusEditor();
    // On the empty line before </body>.
    const int caret = static_cast<int>(text.indexOf(QStringLiteral("\n</body>")));
    Print("1 MB HTML page, \"<\" then \"d\"",
          Measure(html, caret, Qt::Key_Less, QStringLiteral("<"), Qt::Key_D, QStringLiteral("d"),
                  rounds));
  }
  {
    TFilePageInfo page;
    TfraCssEditor css(QStringLiteral("Noname1.css"), &page);
    css.resize(900, 700);
    css.show();
    css.activateWindow();
    const QString text = MakeSheet(200 << 10);
    css.SetEditorText(text, true);
    css.FocusEditor();
    const int caret = static_cast<int>(text.lastIndexOf(QStringLiteral("\n}")));
    Print("200 KB style sheet, \"c\" then \"o\"",
          Measure(css, caret, Qt::Key_C, QStringLiteral("c"), Qt::Key_O, QStringLiteral("o"),
                  rounds));
  }
  FinalizeApplicationScope();
  return 0;
}
