/*
 * Builds the start page: a title, a subtitle and a grid of buttons. The left column creates a new
 * unsaved document for each language through the main form; the right column opens a file picked
 * in a dialog or opens a new window. All widgets are children of the page, which keeps only the
 * main form pointer; that form must outlive the page, as the buttons call it.
 */
#include "shell/start_page.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/file_page_info.h"
#include "shell/main_form.h"
#include "shell/ts_app.h"

TfraStartPage::TfraStartPage(TfrmMainCustom* aMainForm, QWidget* aParent)
    : QWidget(aParent), FMainForm(aMainForm) {
  setObjectName(QStringLiteral("fraStartPage"));
  setFocusPolicy(Qt::StrongFocus);
  // The id selector limits the background colour to the page itself, while the QPushButton rule
  // styles every button inside it.
  setStyleSheet(
      QStringLiteral("#fraStartPage { background: #F7F8FA; }"
                     "QPushButton { padding: 10px 18px; font-size: 14px; text-align: left; }"));
  auto* title = new QLabel(QStringLiteral("Tesselo"), this);
  title->setStyleSheet(QStringLiteral("font-size: 34px; color: #2B6CB0;"));
  auto* subtitle =
      new QLabel(QStringLiteral("Edit web pages with a live preview beside the code."), this);
  subtitle->setStyleSheet(QStringLiteral("font-size: 15px; color: #646464;"));

  struct TCommand {
    QString Caption;
    TNuLangType Lang;
  };
  auto* grid = new QGridLayout();
  grid->setSpacing(10);
  // The & before a letter marks each button's Alt accelerator.
  const TCommand commands[] = {{QStringLiteral("New &Html File"), TNuLangType::ltHtml},
                               {QStringLiteral("New &CSS File"), TNuLangType::ltCss},
                               {QStringLiteral("New &JavaScript File"), TNuLangType::ltJs},
                               {QStringLiteral("New &Text File"), TNuLangType::ltPlainText}};
  int row = 0;
  for (const TCommand& command : commands) {
    auto* button = new QPushButton(command.Caption, this);
    const TNuLangType lang = command.Lang;
    // Only the language is captured; the last argument is true just for HTML, and the other inputs
    // are passed as empty strings and false.
    connect(button, &QPushButton::clicked, this, [this, lang] {
      FMainForm->CreateNewFile(lang, QString(), QString(), QString(), QString(), false,
                               lang == TNuLangType::ltHtml);
    });
    grid->addWidget(button, row++, 0);
  }
  auto* open = new QPushButton(QStringLiteral("&Open File..."), this);
  connect(open, &QPushButton::clicked, this, &TfraStartPage::OpenFileUsingDialog);
  auto* newWindow = new QPushButton(QStringLiteral("New &Window"), this);
  connect(newWindow, &QPushButton::clicked, this, [] { TTsApp::OpenNewWindow(); });
  // The right column's two buttons sit in rows 0 and 1, beside the first two new-file buttons.
  grid->addWidget(open, 0, 1);
  grid->addWidget(newWindow, 1, 1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(60, 50, 60, 40);
  layout->addWidget(title);
  layout->addWidget(subtitle);
  layout->addSpacing(30);
  layout->addLayout(grid);
  // The stretch takes up the spare height, keeping the content at the top of the page.
  layout->addStretch(1);
}

void TfraStartPage::OpenFileUsingDialog() {
  // With entries ".html" and ".css" joined by " *", the leading '*' makes the text "*.html *.css"
  // for the filter.
  const QString patterns =
      TTsApp::GetSupportedFiles(QStringLiteral(" *")).prepend(QLatin1Char('*'));
  const QString file =
      QFileDialog::getOpenFileName(this, QStringLiteral("Open A File"), QString(),
                                   QStringLiteral("Web files (%1);;All files (*)").arg(patterns));
  // A cancelled dialog returns an empty name, and then nothing is opened.
  if (!file.isEmpty()) {
    FMainForm->OpenFile(file, false, true, nullptr);
  }
}
