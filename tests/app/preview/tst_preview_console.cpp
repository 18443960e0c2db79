#include <QAbstractItemModel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWebEngineView>
#include <cmath>
#include <memory>

#include "core/preview/console_log.h"
#include "editors/html_editor.h"
#include "mainform/main_form.h"
#include "preview/preview_console.h"
#include "preview/web_preview_frame.h"
#include "preview/web_preview_helper.h"
#include "support/main_window_fixture.h"
#include "support/page_js.h"
#include "support/test_main.h"
#include "support/tiny_http_server.h"

using tesselo::TConsoleLevel;
using tesselo::TConsoleRow;

namespace {

constexpr int kTimeout = 30000;

void WriteFile(const QString& aPath, const QByteArray& aData) {
  QFile file(aPath);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(aData);
}

// The 0-based line of the first line of aText that holds aNeedle.
int LineOf(const QString& aText, const QString& aNeedle) {
  const QStringList lines = aText.split(QLatin1Char('\n'));
  for (int i = 0; i < lines.size(); ++i) {
    if (lines[i].contains(aNeedle)) {
      return i;
    }
  }
  return -1;
}

// A page with a script for every kind of row, and a missing picture.
const QString kPage = QStringLiteral(
    "<!DOCTYPE html>\n"
    "<html>\n"
    "<head>\n"
    "<title>console</title>\n"
    "</head>\n"
    "<body>\n"
    "<p id=\"note\">note</p>\n"
    "<img src=\"missing.png\">\n"
    "<button id=\"b\" onclick=\"console.warn('clicked')\">b</button>\n"
    "<script>\n"
    "console.log('hello <b>bold</b>');\n"
    "console.error({code: 7, list: [1, 2]});\n"
    "Promise.reject(new Error('nobody waits'));\n"
    "window.pageValue = 41;\n"
    "throw new TypeError('thrown here');\n"
    "</script>\n"
    "</body>\n"
    "</html>\n");

// The same page after an unsaved edit above the script: a start tag over three lines, which the
// page copy writes on one.
QString EditedPage() {
  QString text = kPage;
  text.replace(QStringLiteral("<title>console</title>\n"),
               QStringLiteral("<title>console</title>\n<meta\n  name=\"x\"\n  content=\"y\">\n"));
  return text;
}

}  // namespace

class TstPreviewConsole : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void rowsNameTheirLevelAndTheEditorsLine();
  void aRowOpensItsPlaceInTheEditor();
  void aTightLoopKeepsTheNewestRows();
  void scriptLineRunsInThePagesWorld();
  void remotePageRowsOpenNothing();
  void deviceSizeIsThePagesViewport();

 private:
  void OpenPage(const QString& aText);
  TfraPreviewConsole* Console() const { return FPreview->Console(); }
  // The rows so far, the waiting ones shown first.
  std::vector<TConsoleRow> Rows() const;
  // The first row holding aText, waited for.
  TConsoleRow WaitForRow(const QString& aText);
  void WaitForPageScripts();

  std::unique_ptr<QTemporaryDir> FDir;
  std::unique_ptr<TfrmMainCustom> FWindow;
  TfraHtmlEditor* FEditor = nullptr;
  TfraWebPreview* FPreview = nullptr;
};

void TstPreviewConsole::init() {
  FDir = std::make_unique<QTemporaryDir>();
  ShowTestMainWindow(FWindow);
}

void TstPreviewConsole::cleanup() {
  CloseTestMainWindow(FWindow);
  FEditor = nullptr;
  FPreview = nullptr;
  FDir.reset();
}

void TstPreviewConsole::OpenPage(const QString& aText) {
  const QString file = FDir->filePath(QStringLiteral("index.html"));
  WriteFile(file, aText.toUtf8());
  FEditor = dynamic_cast<TfraHtmlEditor*>(FWindow->OpenFile(file, false, true, nullptr));
  QVERIFY(FEditor);
  FPreview = dynamic_cast<TfraWebPreview*>(FWindow->GetActivePageInfo()->WebPreviewWidget.data());
  QVERIFY(FPreview);
  WaitForPageScripts();
}

void TstPreviewConsole::WaitForPageScripts() {
  QTRY_VERIFY_WITH_TIMEOUT(
      !FPreview->IsLoadingPreview() &&
          EvalJs(FPreview->BrowserView()->page(),
                 QStringLiteral("window.lumeEventHandlersInstalled === true"), 1)
              .toBool(),
      kTimeout);
}

std::vector<TConsoleRow> TstPreviewConsole::Rows() const {
  Console()->ShowWaitingRows();
  const auto& rows = Console()->Log().Rows();
  return {rows.begin(), rows.end()};
}

// A row that never comes is one no check accepts: its text says what was waited for.
TConsoleRow TstPreviewConsole::WaitForRow(const QString& aText) {
  const std::string text = aText.toStdString();
  TConsoleRow found;
  found.Level = TConsoleLevel::Marker;
  found.Text = "(no row holding " + text + ")";
  (void)QTest::qWaitFor(
      [&] {
        for (const TConsoleRow& row : Rows()) {
          if (row.Text.find(text) != std::string::npos) {
            found = row;
            return true;
          }
        }
        return false;
      },
      kTimeout);
  return found;
}

// Every kind of row arrives with its level and, for the page's own scripts, the editor's line:
// the page shown was loaded from a copy whose lines are not the editor's.
void TstPreviewConsole::rowsNameTheirLevelAndTheEditorsLine() {
  OpenPage(kPage);
  const QString edited = EditedPage();
  FEditor->SetEditorText(edited, false);
  QTRY_VERIFY_WITH_TIMEOUT(!Rows().empty() && Rows().front().Level == TConsoleLevel::Marker &&
                               EvalJs(FPreview->BrowserView()->page(),
                                      QStringLiteral("!!document.querySelector('meta[name=x]')"))
                                   .toBool(),
                           kTimeout);
  QCOMPARE(QString::fromStdString(Rows().front().Text), QStringLiteral("Page reloaded"));

  struct TExpected {
    QString Text;
    TConsoleLevel Level;
    QString LineHolds;  // the editor line the row names; empty: none of the editor's
  };
  const TExpected expected[] = {
      {QStringLiteral("hello <b>bold</b>"), TConsoleLevel::Log, QStringLiteral("hello")},
      {QStringLiteral("{code: 7, list: [1, 2]}"), TConsoleLevel::Error,
       QStringLiteral("console.error")},
      {QStringLiteral("Uncaught (in promise) Error: nobody waits"), TConsoleLevel::Error,
       QStringLiteral("Promise.reject")},
      {QStringLiteral("Uncaught TypeError: thrown here"), TConsoleLevel::Error,
       QStringLiteral("throw new")},
      {QStringLiteral("Failed to load tesselo:"), TConsoleLevel::Error, QString()},
  };
  for (const TExpected& e : expected) {
    const TConsoleRow row = WaitForRow(e.Text);
    QVERIFY2(row.Level == e.Level, row.Text.c_str());
    if (e.LineHolds.isEmpty()) {
      QCOMPARE(row.Line, -1);
      continue;
    }
    const int line = LineOf(edited, e.LineHolds);
    QCOMPARE(row.Line, line);
    QVERIFY(row.File.empty());
    QCOMPARE(QString::fromStdString(row.Where), QStringLiteral("index.html:%1").arg(line + 1));
  }
  // The missing picture says which file and why.
  const TConsoleRow missing = WaitForRow(QStringLiteral("missing.png"));
  QVERIFY2(missing.Text.find("no such file") != std::string::npos, missing.Text.c_str());
  // The stack of the error comes with it.
  QVERIFY(WaitForRow(QStringLiteral("nobody waits")).Text.find("\n    at ") != std::string::npos);
  // The view shows the markup as written.
  Console()->ShowWaitingRows();
  QAbstractItemModel* model = Console()->RowsView()->model();
  bool shownAsWritten = false;
  for (int i = 0; i < model->rowCount(); ++i) {
    shownAsWritten |=
        model->index(i, 0).data().toString().endsWith(QStringLiteral("hello <b>bold</b>"));
  }
  QVERIFY(shownAsWritten);

  // While the pane is closed the toolbar counts errors and warnings; opening it clears them.
  QVERIFY(!FPreview->IsConsoleVisible());
  QVERIFY(Console()->UnseenProblems() >= 4);
  QVERIFY(FPreview->ConsoleButton()->text().startsWith(QStringLiteral("Console (")));
  FPreview->ToggleConsole();
  QVERIFY(FPreview->IsConsoleVisible());
  QCOMPARE(FPreview->ConsoleButton()->text(), QStringLiteral("Console"));

  // Filters: by level and by text.
  Console()->SetLevels(tesselo::ConsoleLevelBit(TConsoleLevel::Error));
  Console()->FilterText()->setText(QStringLiteral("THROWN"));
  QCOMPARE(model->rowCount(), 2);  // the marker stays
  QVERIFY(model->index(1, 0).data().toString().contains(QStringLiteral("thrown here")));
  Console()->FilterText()->clear();
  Console()->SetLevels(tesselo::kAllConsoleLevels);
}

// A row opens its place in the editor, also after an edit that went into the page in place and
// moved the lines: the page's handler still has the lines it was loaded with.
void TstPreviewConsole::aRowOpensItsPlaceInTheEditor() {
  OpenPage(kPage);
  WaitForRow(QStringLiteral("thrown here"));
  if (FPreview->GetInspectOn()) {
    FPreview->ToggleInspectMode();  // the inspector takes the page's clicks
  }
  QString edited = kPage;
  edited.replace(QStringLiteral("<p id=\"note\">note</p>"),
                 QStringLiteral("<p id=\"note\">note<br>\n<br>\n<br>\nmore</p>"));
  FEditor->SetEditorText(edited, false);
  QTRY_VERIFY_WITH_TIMEOUT(EvalJs(FPreview->BrowserView()->page(),
                                  QStringLiteral("document.getElementById('note').textContent"))
                               .toString()
                               .contains(QStringLiteral("more")),
                           kTimeout);
  QTRY_VERIFY(!FPreview->IsPatchingPage() && !FPreview->IsLoadingPreview());
  EvalJs(FPreview->BrowserView()->page(), QStringLiteral("document.getElementById('b').click()"));
  const TConsoleRow clicked = WaitForRow(QStringLiteral("clicked"));
  QVERIFY2(clicked.Level == TConsoleLevel::Warn, clicked.Text.c_str());
  const int line = LineOf(edited, QStringLiteral("onclick"));
  QCOMPARE(clicked.Line, line);

  // A click on the row selects that line of the editor.
  FPreview->ToggleConsole();
  Console()->ShowWaitingRows();
  QListView* view = Console()->RowsView();
  QAbstractItemModel* model = view->model();
  int index = -1;
  for (int i = 0; i < model->rowCount(); ++i) {
    if (model->index(i, 0).data().toString().endsWith(QStringLiteral("clicked"))) {
      index = i;
    }
  }
  QVERIFY(index >= 0);
  view->scrollTo(model->index(index, 0));
  const QRect box = view->visualRect(model->index(index, 0));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
  // The line is selected; the page then selects the element at the caret, which the editor may
  // narrow the selection to: either way it starts the line.
  const QString lineText = edited.split(QLatin1Char('\n')).at(line);
  QTRY_VERIFY(!FEditor->GetSelectedText().isEmpty() &&
              lineText.startsWith(FEditor->GetSelectedText()));
}

// A page that logs in a tight loop: the pane keeps the newest rows and says how many went; the
// window goes on answering meanwhile.
void TstPreviewConsole::aTightLoopKeepsTheNewestRows() {
  OpenPage(
      QStringLiteral("<!DOCTYPE html><html><body><p>loop</p>\n"
                     "<script>for (var i = 0; i < 10000; i++) { console.log('n', i); }"
                     "</script></body></html>\n"));
  WaitForRow(QStringLiteral("n 9999"));
  const std::vector<TConsoleRow> rows = Rows();
  QCOMPARE(rows.size(), TfraPreviewConsole::kMaxRows);
  QCOMPARE(rows.size() + Console()->DroppedRows(), std::size_t{10000});
  QCOMPARE(QString::fromStdString(rows.front().Text),
           QStringLiteral("n %1").arg(10000 - TfraPreviewConsole::kMaxRows));
  // The window still answers: a posted event is handled.
  bool answered = false;
  QTimer::singleShot(0, FWindow.get(), [&answered] { answered = true; });
  QTRY_VERIFY(answered);
}

// The script line runs in the page's own world: it sees the page's globals and none of the
// program's, and its value comes back as a row.
void TstPreviewConsole::scriptLineRunsInThePagesWorld() {
  OpenPage(kPage);
  WaitForRow(QStringLiteral("thrown here"));
  FPreview->ToggleConsole();
  QLineEdit* line = Console()->ScriptLine();
  struct TCase {
    QString Script;
    QString Row;
    TConsoleLevel Level;
  };
  const TCase cases[] = {
      {QStringLiteral("pageValue + 1"), QStringLiteral("42"), TConsoleLevel::Result},
      {QStringLiteral("typeof lumeApp"), QStringLiteral("\"undefined\""), TConsoleLevel::Result},
      {QStringLiteral("({a: [1, {b: 2}]})"), QStringLiteral("{a: [1, Object]}"),
       TConsoleLevel::Result},
      {QStringLiteral("nothingHere.x"), QStringLiteral("Uncaught ReferenceError"),
       TConsoleLevel::Error},
  };
  for (const TCase& c : cases) {
    line->setText(c.Script);
    QTest::keyClick(line, Qt::Key_Return);
    QVERIFY(line->text().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!Rows().empty() && Rows().back().Level == c.Level &&
                                 QString::fromStdString(Rows().back().Text).startsWith(c.Row),
                             kTimeout);
  }
}

// A remote page's console is shown, but its rows open no file.
void TstPreviewConsole::remotePageRowsOpenNothing() {
  TTinyHttpServer server;
  server.Serve("/page.html", "text/html; charset=utf-8",
               "<!DOCTYPE html><html><body>\n<script>\nconsole.info('remote');\n</script>\n"
               "<img src=\"gone.png\"></body></html>");
  QVERIFY(server.listen(QHostAddress::LocalHost));
  OpenPage(QStringLiteral("<p>local</p>"));
  FPreview->LoadFromUrl(server.UrlOf(QStringLiteral("/page.html")), false);
  const TConsoleRow row = WaitForRow(QStringLiteral("remote"));
  QCOMPARE(row.Level, TConsoleLevel::Info);
  QCOMPARE(row.Line, -1);
  QCOMPARE(QString::fromStdString(row.Where), QStringLiteral("page.html:3"));
  const TConsoleRow gone = WaitForRow(QStringLiteral("gone.png"));
  QVERIFY2(gone.Level == TConsoleLevel::Error && gone.Line == -1, gone.Text.c_str());
}

// A device's size is the page's viewport: its media queries, matchMedia and devicePixelRatio
// follow, shown smaller when the pane is smaller, and the choice is the site's.
void TstPreviewConsole::deviceSizeIsThePagesViewport() {
  OpenPage(
      QStringLiteral("<!DOCTYPE html><html><head><style>#t { color: rgb(0, 0, 1); }"
                     "@media (max-width: 600px) { #t { color: rgb(0, 0, 2); } }</style>"
                     "</head><body><p id=\"t\">text</p></body></html>\n"));
  FWindow->resize(1600, 1000);  // a landscape phone fits the pane unscaled
  QWebEnginePage* page = FPreview->BrowserView()->page();
  const QString probe = QStringLiteral(
      "JSON.stringify([innerWidth, innerHeight, devicePixelRatio,"
      " matchMedia('(max-width: 600px)').matches,"
      " getComputedStyle(document.getElementById('t')).color])");
  const QString fit = EvalJs(page, probe).toString();
  QVERIFY2(fit.endsWith(QStringLiteral("false,\"rgb(0, 0, 1)\"]")), qPrintable(fit));

  FPreview->SetViewportChoice(*tesselo::PresetChoice("phone"));
  QTRY_COMPARE_WITH_TIMEOUT(EvalJs(page, probe).toString(),
                            QStringLiteral("[375,667,2,true,\"rgb(0, 0, 2)\"]"), kTimeout);
  QCOMPARE(FPreview->DeviceButton()->text(), QStringLiteral("Phone 375 \u00D7 667"));
  // Rotated to landscape, the rule no longer applies.
  auto landscape = *tesselo::PresetChoice("phone");
  landscape.Rotated = true;
  FPreview->SetViewportChoice(landscape);
  QTRY_COMPARE_WITH_TIMEOUT(EvalJs(page, probe).toString(),
                            QStringLiteral("[667,375,2,false,\"rgb(0, 0, 1)\"]"), kTimeout);

  // Larger than the pane: shown smaller, laid out at its own size.
  FPreview->SetViewportChoice(*tesselo::PresetChoice("desktop"));
  QVERIFY(FPreview->ViewportScale() < 1.0);
  // Scaled, the view's whole pixels can make the viewport a pixel larger or smaller.
  QString shown;
  const auto nearDesktop = [page, &shown] {
    shown = EvalJs(page, QStringLiteral("innerWidth + ' ' + innerHeight + ' ' + devicePixelRatio"))
                .toString();
    const QStringList size = shown.split(QLatin1Char(' '));
    return size.size() == 3 && std::abs(size[0].toInt() - 1920) <= 1 &&
           std::abs(size[1].toInt() - 1080) <= 1 && size[2] == QStringLiteral("1");
  };
  QTRY_VERIFY2_WITH_TIMEOUT(nearDesktop(), qPrintable(shown), kTimeout);
  QVERIFY(FPreview->DeviceButton()->text().endsWith(QStringLiteral("%)")));
  QCOMPARE(TWebPreviewHelper::Inst().DeviceSize(FDir->path()), QStringLiteral("desktop"));

  // "Fit" gives the page the pane again.
  FPreview->SetViewportChoice(tesselo::TViewportChoice{});
  QTRY_COMPARE_WITH_TIMEOUT(EvalJs(page, probe).toString(), fit, kTimeout);
  QCOMPARE(TWebPreviewHelper::Inst().DeviceSize(FDir->path()), QString());
}

TESSELO_TEST_MAIN(TstPreviewConsole)
#include "tst_preview_console.moc"
