/*
 * A modal dialog that lets the user choose where the source of a remote style sheet or script
 * comes from. The first time it is shown, it starts downloading the address on a detached worker
 * thread. It also queues a delayed call that fills the path field with the file remembered for the
 * address. The worker's result comes back on the main thread through DownloadDone, which reveals
 * the remote choice. OpenRemoteFile puts the downloaded text in a new editor. OpenLocalFile opens
 * or reuses the editor of the chosen file, ties it to the address and remembers the pair. Either
 * one accepts the dialog and leaves the editor in FOpenedCodeEditor, which AskLocalFilenameOfUrl
 * returns only on acceptance.
 */
#include "preview/ask_local_filename_of_url.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <thread>

#include "controls/busy_indicator.h"
#include "core/files/path_utils.h"
#include "core/files/url_download.h"
#include "core/files/url_utils.h"
#include "files/file_dialogs.h"
#include "preview/web_preview_helper.h"
#include "shell/delay_queue.h"
#include "shell/editor_interfaces.h"
#include "shell/message_boxes.h"
#include "shell/page_types.h"
#include "shell/ts_app.h"

namespace {

// Serves as the download label's tool tip while the download runs, and as the error OpenRemoteFile
// shows when it is called before the download ends.
const QString kDownloadingHint = QStringLiteral("Stil downloading remote file...");

// A label that copies the address it shows when clicked.
class TUrlLabel final : public QLabel {
 public:
  using QLabel::QLabel;
  // The full address to copy; the label's visible text may be elided in the middle, so it cannot
  // be copied instead.
  QString Url;

 protected:
  void mousePressEvent(QMouseEvent* aEvent) override {
    if (aEvent->button() == Qt::LeftButton) {
      QApplication::clipboard()->setText(Url);
    }
    // Passing the press on keeps QLabel's own handling after the copy.
    QLabel::mousePressEvent(aEvent);
  }
};

// Text an editor can take: no NUL bytes (a picture or an archive has them early on).
bool LooksLikeText(const std::string& aBytes) {
  // Only a NUL check, so an empty body counts as text. A style sheet like "a{color:red}" passes,
  // while a picture whose header holds a zero byte fails.
  return aBytes.find('\0') == std::string::npos;
}

}  // namespace

TfrmAskLocalFilenameOfUrl::TfrmAskLocalFilenameOfUrl(QWidget* aParent) : QDialog(aParent) {
  setObjectName(QStringLiteral("frmAskLocalFilenameOfUrl"));
  setWindowTitle(QStringLiteral("Open remote file"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  FLblTitle = new QLabel(this);
  FLblTitle->setObjectName(QStringLiteral("lblTitle"));
  FLblTitle->setStyleSheet(QStringLiteral("font-weight: bold;"));
  auto* url = new TUrlLabel(this);
  url->setCursor(Qt::PointingHandCursor);
  FLblUrl = url;
  FLblUrl->setObjectName(QStringLiteral("lblUrl"));
  layout->addWidget(FLblTitle);
  layout->addWidget(FLblUrl);

  auto* remote = new QHBoxLayout();
  auto* download = new QLabel(
      QStringLiteral("<a href=\"#\">Download and open remote file in code editor.</a>"), this);
  // Both the link and the button call OpenRemoteFile, which refuses with a message until the
  // download has produced content.
  connect(download, &QLabel::linkActivated, this, [this] { OpenRemoteFile(); });
  FLblDownload = new QLabel(QStringLiteral("Downloading file..."), this);
  FLblDownload->setObjectName(QStringLiteral("lblDownload"));
  FLblDownload->setToolTip(kDownloadingHint);
  FAnimation = new TBusyIndicator(this);
  // Shown only while a download runs: StartDownload shows it and DownloadDone hides it.
  FAnimation->hide();
  FBtnOpenRemote = new QPushButton(QStringLiteral("Open &Remote File"), this);
  FBtnOpenRemote->setObjectName(QStringLiteral("btnOpenRemote"));
  // Hidden until DownloadDone succeeds.
  FBtnOpenRemote->hide();
  connect(FBtnOpenRemote, &QPushButton::clicked, this, [this] { OpenRemoteFile(); });
  remote->addWidget(download);
  remote->addStretch(1);
  remote->addWidget(FLblDownload);
  remote->addWidget(FAnimation);
  remote->addWidget(FBtnOpenRemote);
  layout->addLayout(remote);

  layout->addWidget(new QLabel(QStringLiteral("Or open a local copy of it:"), this));
  auto* local = new QHBoxLayout();
  FEdtLocalFile = new QLineEdit(this);
  FEdtLocalFile->setObjectName(QStringLiteral("edtLocalFile"));
  // The filter turns a double-click on the field into the file dialog (see eventFilter).
  FEdtLocalFile->installEventFilter(this);
  auto* browse = new QPushButton(QStringLiteral("..."), this);
  browse->setMaximumWidth(30);
  connect(browse, &QPushButton::clicked, this, [this] { BrowseLocalFile(); });
  FBtnOpenLocal = new QPushButton(QStringLiteral("Open &Local File"), this);
  FBtnOpenLocal->setObjectName(QStringLiteral("btnOpenLocal"));
  // UpdateLocalButton shows it once the field holds non-blank text.
  FBtnOpenLocal->hide();
  connect(FBtnOpenLocal, &QPushButton::clicked, this, [this] { OpenLocalFile(); });
  connect(FEdtLocalFile, &QLineEdit::textChanged, this, [this] { UpdateLocalButton(); });
  local->addWidget(FEdtLocalFile, 1);
  local->addWidget(browse);
  local->addWidget(FBtnOpenLocal);
  layout->addLayout(local);

  auto* close = new QPushButton(QStringLiteral("&Close"), this);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  auto* bottom = new QHBoxLayout();
  bottom->addStretch(1);
  bottom->addWidget(close);
  layout->addLayout(bottom);
  resize(560, 200);
}

TfrmAskLocalFilenameOfUrl::~TfrmAskLocalFilenameOfUrl() {
  // Null when no download was started, as when the address was empty or the dialog was never
  // shown.
  if (FDownloadStop) {
    FDownloadStop->request_stop();  // the worker ends on its own and reports to no one
  }
}

QString TfrmAskLocalFilenameOfUrl::GetLocalFilename() const {
  return FEdtLocalFile->text();
}

void TfrmAskLocalFilenameOfUrl::showEvent(QShowEvent* aEvent) {
  QDialog::showEvent(aEvent);
  // showEvent runs on every show; the setup and the download happen only the first time.
  if (FShown) {
    return;
  }
  FShown = true;
  const QString url = QString::fromStdString(FFileInfo.FullUrl);
  // Any content type but "css" gets the generic title. A "css" type gets the "locate a CSS style"
  // title when a rule was given, and the style sheet title otherwise.
  if (FFileInfo.ContentType != "css") {
    FLblTitle->setText(QStringLiteral("You are trying to open a remote file:"));
  } else if (!FCssRule.isEmpty()) {
    FLblTitle->setText(
        QStringLiteral("You are trying to locate a CSS style defined in remote file:"));
  } else {
    FLblTitle->setText(QStringLiteral("You are trying to open a remote css file:"));
  }
  static_cast<TUrlLabel*>(FLblUrl)->Url = url;
  // The label shows a middle-elided copy of the address; the full text stays in Url and in the
  // tool tip.
  FLblUrl->setText(FLblUrl->fontMetrics().elidedText(url, Qt::ElideMiddle, 520));
  FLblUrl->setToolTip(url + QStringLiteral("\n\nClick to copy to clipboard"));
  // With an empty address nothing is downloaded, so FDownloading and FHasContent stay false and
  // OpenRemoteFile reports a failed download.
  if (!url.isEmpty()) {
    StartDownload();
  }
  QPointer<TfrmAskLocalFilenameOfUrl> self(this);
  // The remembered file is looked up after the dialog has appeared. Setting the text fires
  // textChanged, which shows the Open Local button if the path is not blank. FLocalFileOffered is
  // set even when the lookup gives an empty path.
  PostDelayedProc(
      [self, url] {
        if (self) {
          self->FEdtLocalFile->setText(TWebPreviewHelper::Inst().GetLocalFilenameByUrl(url));
          self->FLocalFileOffered = true;
          self->FEdtLocalFile->setCursorPosition(
              static_cast<int>(self->FEdtLocalFile->text().size()));
        }
      },
      QStringLiteral("TfrmAskLocalFilenameOfUrl.FillLocalFile"));
}

bool TfrmAskLocalFilenameOfUrl::eventFilter(QObject* aWatched, QEvent* aEvent) {
  if (aWatched == FEdtLocalFile && aEvent->type() == QEvent::MouseButtonDblClick) {
    // After the double-click is over, so the open window does not take its release.
    QPointer<TfrmAskLocalFilenameOfUrl> self(this);
    PostDelayedProc(
        [self] {
          if (self) {
            self->BrowseLocalFile();
          }
        },
        QStringLiteral("TfrmAskLocalFilenameOfUrl.BrowseLocalFile"));
    // Returning true keeps the double-click from reaching the field.
    return true;
  }
  return QDialog::eventFilter(aWatched, aEvent);
}

void TfrmAskLocalFilenameOfUrl::StartDownload() {
  FDownloading = true;
  FLblDownload->setText(QStringLiteral("Downloading file..."));
  FLblDownload->setToolTip(kDownloadingHint);
  FAnimation->show();
  // Each download gets its own stop source, shared with its worker, so the destructor can stop it
  // even after the dialog is gone.
  FDownloadStop = std::make_shared<std::stop_source>();
  QPointer<TfrmAskLocalFilenameOfUrl> self(this);
  // The worker captures copies of the address and the stop source, never the dialog itself; it
  // reaches the dialog only through the QPointer, back on the main thread.
  std::thread([self, stop = FDownloadStop, url = FFileInfo.FullUrl] {
    QString text;
    QString error;
    try {
      // An empty optional is taken as a cancelled download, and a thrown std::exception becomes
      // the error text.
      const std::optional<std::string> body = tesselo::DownloadUrlText(url, stop->get_token());
      if (!body) {
        error = QStringLiteral("The download was cancelled.");
      } else if (!LooksLikeText(*body)) {
        error = QStringLiteral("The remote file is not text.");
      } else {
        text = QString::fromStdString(*body);
      }
    } catch (const std::exception& e) {
      error = QString::fromStdString(e.what());
    }
    // Once a stop is requested, nothing is posted, so a closing dialog gets no report.
    if (stop->stop_requested()) {
      return;
    }
    // With qApp as the context, the lambda is queued to the main thread. There the QPointer is
    // checked, and there the dialog can be destroyed.
    QMetaObject::invokeMethod(qApp, [self, text, error] {
      if (self) {
        self->DownloadDone(text, error);
      }
    });
  }).detach();
}

// An empty error means success, even when the text itself is empty.
void TfrmAskLocalFilenameOfUrl::DownloadDone(const QString& aText, const QString& aError) {
  FDownloading = false;
  FAnimation->hide();
  if (aError.isEmpty()) {
    FRemoteFileContent = aText;
    FHasContent = true;
    FLblDownload->setText(QStringLiteral("File's downloaded."));
    FLblDownload->setStyleSheet(QStringLiteral("color: grey;"));
    FLblDownload->setToolTip(QString());
    FBtnOpenRemote->show();
    return;
  }
  // On failure FHasContent stays false, so OpenRemoteFile reports a failed download; the tool tip
  // carries the worker's error.
  FLblDownload->setText(QStringLiteral("Downloaded failed!"));
  FLblDownload->setStyleSheet(QStringLiteral("color: red;"));
  FLblDownload->setToolTip(aError + QStringLiteral("\n\nIf you have a proxy try disabling it "
                                                   "temporarily."));
}

void TfrmAskLocalFilenameOfUrl::OpenRemoteFile() {
  if (!FHasContent) {
    // Until content arrives the message depends on state: still downloading gives the downloading
    // hint, and anything else gives the failure message.
    ShowErrorBox(FDownloading ? kDownloadingHint : QStringLiteral("The file downloaded failed!"));
    return;
  }
  ICodeEditors* editors = nullptr;
  // Any std::exception from reaching the editor manager is treated as having no manager, which
  // ends in the error box below.
  try {
    editors = &TsApp().GetCodeEditorsMgr();
  } catch (const std::exception&) {
    editors = nullptr;
  }
  // The content type picks the language: "css" gives CSS, "js" gives JavaScript, and anything else
  // gives plain text.
  const TNuLangType lang = FFileInfo.ContentType == "css"  ? TNuLangType::ltCss
                           : FFileInfo.ContentType == "js" ? TNuLangType::ltJs
                                                           : TNuLangType::ltPlainText;
  const QString url = QString::fromStdString(FFileInfo.FullUrl);
  ICodeEditor* editor = editors ? editors->CreateNewFile(lang, FRemoteFileContent, QString(),
                                                         QString(), url, false, false)
                                : nullptr;
  if (!editor) {
    ShowErrorBox(QStringLiteral("Error creating a new file in the code editor!"));
    return;
  }
  // AskLocalFilenameOfUrl reads this after exec returns Accepted.
  FOpenedCodeEditor = editor;
  accept();
}

void TfrmAskLocalFilenameOfUrl::OpenLocalFile() {
  // Surrounding spaces are dropped, so a blank field counts as empty.
  const QString file = FEdtLocalFile->text().trimmed();
  if (file.isEmpty()) {
    ShowErrorBox(QStringLiteral("Please specify the local file name!"));
    FEdtLocalFile->setFocus();
    return;
  }
  if (!QFileInfo(file).isFile()) {
    // The mapping stays: the file may come back (a drive not mounted, a checkout switched).
    ShowErrorBox(QStringLiteral("The file [%1] doesn't exist!").arg(file));
    FEdtLocalFile->setFocus();
    return;
  }
  const QString url = QString::fromStdString(FFileInfo.FullUrl);
  ICodeEditor* editor = nullptr;
  try {
    ICodeEditors& editors = TsApp().GetCodeEditorsMgr();
    const QString path = QFileInfo(file).absoluteFilePath();
    // An editor already open on the same absolute path is reused; otherwise the file is opened,
    // read-only if the file is.
    editor = editors.GetCodeEditorByFileName(path, false);
    if (!editor) {
      editor = editors.OpenFile(path, tesselo::IsReadOnlyFile(path.toStdString()), false, nullptr);
    }
  } catch (const std::exception&) {
    editor = nullptr;
  }
  if (!editor) {
    ShowErrorBox(QStringLiteral("Error opening the file in the code editor"));
    return;
  }
  // The editor is tied to the address, and the address-to-file pair is stored; showEvent offers
  // that file the next time the same address is asked about.
  editor->SetRemoteUrl(url);
  TWebPreviewHelper::Inst().SaveURLAndLocalFileMap(url, QFileInfo(file).absoluteFilePath());
  FOpenedCodeEditor = editor;
  accept();
}

void TfrmAskLocalFilenameOfUrl::BrowseLocalFile() {
  QString file = FEdtLocalFile->text().trimmed();
  // The dialog starts from the field's current text, and the field changes only when the user
  // confirms a file.
  if (ShowOpenFileDialog(file, QString(), QStringLiteral("*.css"))) {
    FEdtLocalFile->setText(file);
  }
}

void TfrmAskLocalFilenameOfUrl::UpdateLocalButton() {
  // Blank text hides the button, so OpenLocalFile's empty-name message is reached only when it is
  // called directly.
  FBtnOpenLocal->setVisible(!FEdtLocalFile->text().trimmed().isEmpty());
}

ICodeEditor* AskLocalFilenameOfUrl(const tesselo::TExternalFileInfo& aFileInfo,
                                   const QString& aCssRule) {
  // The dialog runs modally over the main window. Close rejects it, so the result is null unless
  // one of the open actions accepted it.
  TfrmAskLocalFilenameOfUrl window(TsApp().MainFormWindow());
  window.SetFileInfo(aFileInfo);
  window.SetCssRule(aCssRule);
  window.exec();
  return window.result() == QDialog::Accepted ? window.OpenedCodeEditor() : nullptr;
}
