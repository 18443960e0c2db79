/*
 * Implements the modal link-address dialog: a line edit for the address, a button that fills it
 * from an open-file window, and OK, Cancel and Remove Link. FBaseUrl, the folder given at
 * construction, is shared by the two file helpers. SelectFileStartFolder resolves a relative
 * address against it to pick where the file window opens, and SetSelectedFile turns the chosen
 * file back into a path relative to it. ShowInsertLinkDialog runs the dialog over the main window
 * and copies the address out only when the dialog was accepted.
 */
#include "editors/insert_link_dialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/files/path_utils.h"
#include "files/file_dialogs.h"
#include "shell/ts_app.h"

TdlgInsertLink::TdlgInsertLink(QWidget* aParent, const QString& aUrl, const QString& aBaseFolder)
    : QDialog(aParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      FBaseUrl(aBaseFolder) {
  setObjectName(QStringLiteral("dlgInsertLink"));
  setWindowTitle(QStringLiteral("Insert Hyperlink"));
  setModal(true);
  auto* label = new QLabel(QStringLiteral("URL"), this);
  FEdtUrl = new QLineEdit(aUrl, this);
  FEdtUrl->setObjectName(QStringLiteral("edtUrl"));
  FEdtUrl->setCompleter(nullptr);
  FEdtUrl->setMinimumWidth(380);
  label->setBuddy(FEdtUrl);
  auto* btnSelectFile = new QPushButton(QStringLiteral("&Select a File"), this);
  btnSelectFile->setObjectName(QStringLiteral("btnSelectFile"));
  // Only OK is the default button; every other button has autoDefault off, so Enter in the address
  // never presses them.
  btnSelectFile->setAutoDefault(false);
  connect(btnSelectFile, &QPushButton::clicked, this, &TdlgInsertLink::SelectFile);
  auto* selectRow = new QHBoxLayout();
  selectRow->addWidget(btnSelectFile);
  selectRow->addStretch(1);

  auto* buttons = new QDialogButtonBox(this);
  FBtnRemoveLink = buttons->addButton(QStringLiteral("&Remove Link"), QDialogButtonBox::ResetRole);
  FBtnRemoveLink->setObjectName(QStringLiteral("btnRemoveLink"));
  FBtnRemoveLink->setAutoDefault(false);
  QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("btnOK"));
  ok->setDefault(true);  // Enter in the address clicks OK
  QPushButton* cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  cancel->setAutoDefault(false);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Remove Link empties the address and accepts, so the caller gets true with an empty Url. That
  // is how a removal is told apart from Cancel, which returns false.
  connect(FBtnRemoveLink, &QPushButton::clicked, this, [this] {
    FEdtUrl->clear();
    accept();
  });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(FEdtUrl);
  layout->addLayout(selectRow);
  layout->addSpacing(8);
  layout->addWidget(buttons);
  FEdtUrl->setFocus();
}

QString TdlgInsertLink::Url() const {
  return FEdtUrl->text();
}

QString TdlgInsertLink::SelectFileStartFolder() const {
  // An address that names an existing file is used as it stands. Otherwise, when there is a base
  // folder, GetAbsolutePath resolves the address against it; for example, "img/a.png" is looked up
  // under the base folder.
  const QString address = FEdtUrl->text().trimmed();
  if (!address.isEmpty()) {
    QString file = address;
    if (!QFileInfo(file).isFile() && !FBaseUrl.isEmpty()) {
      file = QString::fromStdString(
          tesselo::GetAbsolutePath(address.toStdString(), FBaseUrl.toStdString()));
    }
    if (QFileInfo(file).isFile()) {
      return QFileInfo(file).absolutePath();
    }
  }
  // An empty address, or one that names no file, falls back to the base folder when that is an
  // existing folder; otherwise the result is an empty string.
  return !FBaseUrl.isEmpty() && QFileInfo(FBaseUrl).isDir() ? FBaseUrl : QString();
}

void TdlgInsertLink::SetSelectedFile(const QString& aFileName) {
  QString relative;
  // Without a base folder, or when GetRelativePath returns an empty string, the chosen path goes
  // into the address unchanged.
  if (!FBaseUrl.isEmpty()) {
    relative = QString::fromStdString(
        tesselo::GetRelativePath(aFileName.toStdString(), FBaseUrl.toStdString()));
  }
  FEdtUrl->setText(relative.isEmpty() ? aFileName : relative);
}

void TdlgInsertLink::SelectFile() {
  QString file;
  // A cancelled file window leaves the address as it was.
  if (ShowOpenFileDialog(file, SelectFileStartFolder())) {
    SetSelectedFile(file);
  }
}

bool ShowInsertLinkDialog(QString& aUrl, const QString& aBaseFolder) {
  // The dialog lives on the stack for this call only. aUrl is both the address shown at the start
  // and, after OK or Remove Link, the result.
  TdlgInsertLink dialog(TsApp().MainFormWindow(), aUrl, aBaseFolder);
  if (dialog.exec() != QDialog::Accepted) {
    return false;
  }
  aUrl = dialog.Url();
  return true;
}
