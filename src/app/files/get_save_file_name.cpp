/*
 * Builds the "Save A File" window: a file browser pane over a name field. Picking a file in the
 * list copies its name into the field, and typed text is checked after a delay by
 * ResolveTypedSavePlace, which may move the browser and rewrite the field. The result is the
 * browser's current folder joined with the field by GetFullPathFileName. Enter in the field or a
 * file opened in the list emits confirmed, which the window routes through accept, so every path
 * to OK runs ValidateFileName and its overwrite question.
 */
#include "files/get_save_file_name.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QVBoxLayout>

#include "core/filechooser/save_name.h"
#include "files/file_browser.h"
#include "files/file_window_chrome.h"
#include "shell/delay_queue.h"
#include "shell/message_boxes.h"

namespace {

// The overwrite question: a warning with OK and Cancel, Cancel when closed.
bool AskOkCancel(const QString& aText) {
  QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), aText,
                  QMessageBox::Ok | QMessageBox::Cancel, MessageBoxOwner());
  // Cancel as both default and escape button means Enter or closing the box answers false, so
  // nothing is overwritten without an explicit OK.
  box.setDefaultButton(QMessageBox::Cancel);
  box.setEscapeButton(QMessageBox::Cancel);
  return box.exec() == QMessageBox::Ok;
}

}  // namespace

TfraGetSaveFileName::TfraGetSaveFileName(QWidget* aParent) : QWidget(aParent) {
  auto* title = new QLabel(QStringLiteral("Select target folder:"), this);
  title->setStyleSheet(QStringLiteral("font-size: 13px; padding: 4px 8px 0 8px;"));
  FFileBrowser = new TfraFileBrowser(nullptr);
  FFileBrowser->setParent(this);
  auto* nameLabel = new QLabel(QStringLiteral("&Input File Name:"), this);
  FEdtFileName = new QLineEdit(this);
  FEdtFileName->setObjectName(QStringLiteral("edtFileName"));
  FEdtFileName->setMinimumHeight(26);
  nameLabel->setBuddy(FEdtFileName);
  FEdtFileName->installEventFilter(this);

  auto* nameRow = new QHBoxLayout();
  nameRow->setContentsMargins(8, 0, 0, 0);
  nameRow->addWidget(nameLabel);
  nameRow->addWidget(FEdtFileName, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(title);
  layout->addWidget(FFileBrowser, 1);
  layout->addLayout(nameRow);

  FFileBrowser->InitFileBrowserFrame();
  FFileBrowser->LoadRecentFolderList();
  FFileBrowser->SetOnOpenFileEvent([this](const QString& aFile, bool& aHandled) {
    // The opened file is not opened; only its name is taken, and the folder is the browser's
    // current one.
    aHandled = true;
    SetNameSilently(QFileInfo(aFile).fileName());
    Q_EMIT confirmed();
  });
  connect(FFileBrowser, &TfraFileBrowser::selectionChanged, this, [this] {
    const QFileInfo selected(FFileBrowser->GetSelectedFile());
    // Selecting a folder leaves the typed name alone; only files replace it.
    if (selected.isFile()) {
      SetNameSilently(selected.fileName());
    }
  });
  connect(FEdtFileName, &QLineEdit::returnPressed, this, &TfraGetSaveFileName::confirmed);
  connect(FEdtFileName, &QLineEdit::textChanged, this, [this] {
    // Text set by SetNameSilently must not start another lookup, or FollowTypedPlace would keep
    // triggering itself.
    if (FSuspendTyping) {
      return;
    }
    PostDelayedProc(
        [self = QPointer<TfraGetSaveFileName>(this)] {
          if (self) {
            self->FollowTypedPlace();
          }
        },
        QStringLiteral("TfraGetSaveFileName.FollowTypedPlace"));
  });
}

void TfraGetSaveFileName::SetNameSilently(const QString& aName) {
  FSuspendTyping = true;
  FEdtFileName->setText(aName);
  FSuspendTyping = false;
}

void TfraGetSaveFileName::FollowTypedPlace() {
  const std::optional<tesselo::TTypedSavePlace> place = tesselo::ResolveTypedSavePlace(
      FFileBrowser->GetCurrentFolder().toStdString(), FEdtFileName->text().toStdString());
  // No place means the typed text stays as it is and the browser does not move.
  if (!place) {
    return;
  }
  const QString name = QString::fromStdString(place->FileName);
  FFileBrowser->BrowseTo(QString::fromStdString(place->Folder), name);
  // Set silently so rewriting the field does not queue another FollowTypedPlace.
  SetNameSilently(name);
}

QString TfraGetSaveFileName::GetFullPathFileName() const {
  return QString::fromStdString(tesselo::GetSaveFullPathFileName(
      FFileBrowser->GetCurrentFolder().toStdString(), FEdtFileName->text().toStdString()));
}

void TfraGetSaveFileName::SetDefaultFileName(const QString& aFile) {
  const QFileInfo info(aFile);
  // The browser moves only for an absolute path whose folder exists, and selects the file only
  // when it already exists; otherwise only the field changes. Example: "/tmp/new.css" with no such
  // file browses to /tmp and fills "new.css"; "a.css" only fills the field.
  if (info.isAbsolute() && QFileInfo(info.absolutePath()).isDir()) {
    FFileBrowser->BrowseTo(info.absolutePath(), info.exists() ? info.fileName() : QString());
  }
  SetNameSilently(info.fileName());
}

bool TfraGetSaveFileName::ValidateFileName() {
  const tesselo::TSaveNameVerdict verdict =
      tesselo::CheckSaveFileName(GetFullPathFileName().toStdString());
  switch (verdict.Check) {
    case tesselo::TSaveNameCheck::Valid:
      return true;
    case tesselo::TSaveNameCheck::FileExists:
      // The answer to the overwrite question is the result: OK accepts, Cancel keeps the window
      // open.
      return AskOkCancel(QString::fromStdString(verdict.Message));
    case tesselo::TSaveNameCheck::FolderMissing:
    case tesselo::TSaveNameCheck::InvalidPath:
      break;
  }
  // A missing folder, an invalid path or any other verdict ends here with the verdict's own
  // message.
  ShowErrorBox(QString::fromStdString(verdict.Message));
  FEdtFileName->setFocus();
  return false;
}

bool TfraGetSaveFileName::eventFilter(QObject* aWatched, QEvent* aEvent) {
  if (aWatched == FEdtFileName && aEvent->type() == QEvent::FocusIn) {
    // After the focus change, which would otherwise select everything again.
    QTimer::singleShot(0, FEdtFileName, [edit = FEdtFileName] {
      const QString text = edit->text();
      // The view reads the QString's UTF-16 buffer in place; the selection then covers the first
      // SaveNameStemLength characters.
      const auto stem = tesselo::SaveNameStemLength(std::u16string_view(
          reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));
      edit->setSelection(0, static_cast<int>(stem));
    });
  }
  return QWidget::eventFilter(aWatched, aEvent);
}

TfrmGetSaveFileName::TfrmGetSaveFileName(QWidget* aParent) : QDialog(aParent) {
  setWindowTitle(QStringLiteral("Save A File"));
  FFrame = new TfraGetSaveFileName(this);
  BuildFileWindow(this, FFrame);
  // Both Enter in the name field and a file opened in the list reach accept through this signal.
  connect(FFrame, &TfraGetSaveFileName::confirmed, this, &TfrmGetSaveFileName::accept);
}

void TfrmGetSaveFileName::accept() {
  if (FFrame->ValidateFileName()) {
    QDialog::accept();
  }
}

void TfrmGetSaveFileName::keyPressEvent(QKeyEvent* aEvent) {
  if (!HandleFileWindowKey(this, aEvent)) {
    QDialog::keyPressEvent(aEvent);
  }
}

void TfrmGetSaveFileName::showEvent(QShowEvent* aEvent) {
  QDialog::showEvent(aEvent);
  CentreOnMainWindow(this);
  // Focusing the field triggers the stem selection set up in the frame's eventFilter.
  FFrame->NameEdit()->setFocus();
}
