/*
 * Builds and runs the modal About window: the application icon at 64 by 64 pixels, a rich-text
 * label with the version and the home-page link, and one OK button that accepts the dialog.
 */
#include "commands/about_box.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "shell/ts_app.h"

void ShowAboutBox(QWidget* aParent) {
  QDialog box(aParent);
  box.setObjectName(QStringLiteral("dlgAbout"));
  box.setWindowTitle(QStringLiteral("About Tesselo"));
  auto* layout = new QVBoxLayout(&box);
  layout->setContentsMargins(24, 20, 24, 16);
  auto* logo = new QLabel(&box);
  logo->setPixmap(QApplication::windowIcon().pixmap(64, 64));
  logo->setAlignment(Qt::AlignCenter);
  const QString url = TTsApp::GetHomePageUrl();
  // The label renders markup, so the version and URL are HTML-escaped before insertion; the URL
  // fills both the href and the visible link text through %2.
  auto* text = new QLabel(
      QStringLiteral("<h2>Tesselo</h2><p>Version %1</p><p>Edit web pages in source form and "
                     "watch them live beside the code.</p><p><a href=\"%2\">%2</a></p>")
          .arg(QApplication::applicationVersion().toHtmlEscaped(), url.toHtmlEscaped()),
      &box);
  text->setAlignment(Qt::AlignCenter);
  text->setTextFormat(Qt::RichText);
  // Lets a click on the link open in the system browser without any handler here.
  text->setOpenExternalLinks(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
  layout->addWidget(logo);
  layout->addWidget(text);
  layout->addWidget(buttons);
  // Blocks until OK or close; the child widgets are parented to the stack dialog and go with it.
  box.exec();
}
