// Light mode: a file of at least the size set in the settings opens without what costs on big
// files. The editing component measures every line it shows from its start to its end, so a
// single line of 50 MB held the window for most of a minute at each redraw, and wrapping lays
// out every line of the document; the page copy of such a file took the browser to gigabytes.
// So the file is read, decoded and its over-long lines broken for display on a worker thread,
// with the progress in a strip above the editor; the text goes into the component in pieces, a
// turn of the event loop each; the document then shows without colouring, wrapping, background
// parse or preview, and the strip says so and offers the preview anyway.
#include <QFileInfo>
#include <QInputDialog>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/files/mapped_file.h"
#include "core/settings/parse_limit.h"
#include "core/settings/settings_lock.h"
#include "core/text/display_lines.h"
#include "editors/code_editor.h"
#include "editors/document_journal.h"
#include "editors/editor_frame.h"
#include "editors/lang_proc.h"
#include "editors/light_mode_bar.h"
#include "shell/editor_interfaces.h"
#include "shell/message_boxes.h"
#include "shell/ts_app.h"

namespace {

constexpr int kMsgProgress = 1;
constexpr int kMsgText = 2;
constexpr std::size_t kReadChunkBytes = std::size_t{8} << 20;
// What goes into the component per turn of the event loop.
constexpr qsizetype kInsertChunkBytes = qsizetype{2} << 20;
// Shares of the progress bar: reading, then decoding and breaking lines, then showing.
constexpr int kReadPercent = 60;
constexpr int kPreparedPercent = 85;

struct TLightModeProgress {
  int Percent = 0;
  QString What;
};

struct TLightModeText {
  QByteArray Text;
  tesselo::rCharsetInfo Encoding;
  bool Undecodable = false;
  std::size_t Breaks = 0;
  int EolMode = 0;
  QString Error;
};

std::string ReadInChunks(const std::string& aFile, std::int64_t aSize, std::stop_token aStop,
                         const TParseTask::TPost& aPost) {
  std::FILE* file = std::fopen(aFile.c_str(), "rb");
  if (!file) {
    throw std::runtime_error(std::strerror(errno));
  }
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(std::max<std::int64_t>(aSize, 0)));
  std::vector<char> chunk(kReadChunkBytes);
  std::size_t got = 0;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0 && !aStop.stop_requested()) {
    bytes.append(chunk.data(), got);
    const auto percent =
        aSize > 0 ? static_cast<int>(static_cast<std::int64_t>(bytes.size()) * kReadPercent / aSize)
                  : kReadPercent;
    aPost(kMsgProgress,
          TLightModeProgress{std::min(percent, kReadPercent), QStringLiteral("reading...")});
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    throw std::runtime_error("the file could not be read to its end");
  }
  return bytes;
}

}  // namespace

QString TfraBaseEditor::MegaBytesText(qint64 aBytes) {
  return QStringLiteral("%1 MB").arg(static_cast<double>(aBytes) / (1 << 20), 0, 'f', 1);
}

std::int64_t TfraBaseEditor::LightModeFileBytes() {
  try {
    return tesselo::LightModeFileBytes(TsApp().AppSettings());
  } catch (const std::exception&) {
    return tesselo::kDefaultLightModeFileBytes;  // the user has been told about the settings
  }
}

void TfraBaseEditor::LoadInLightMode(const QString& aFile, bool aReadOnly, const QString& aReason) {
  ++FLightModeGeneration;  // a text of an earlier load still going in stops
  FLightModeAppending = false;
  if (FLightModeTask) {
    FLightModeTask->Cancel();
    FLightModeTask->deleteLater();
    FLightModeTask = nullptr;
  }
  FLightMode = true;
  FLightModeReadOnly = aReadOnly;
  FLightModeReason = aReason;
  FLightModeLinesBroken = false;
  DropPendingParses();
  ClearParseResults();
  FLoadingFile = true;  // until the whole text is in; cleared in FinishLightModeLoad
  FEditor->SetReadOnly(false);
  FEditor->SetTextBytes({});
  FEditor->SetReadOnly(true);
  SetFileName(aFile);  // the tab has its name at once
  ApplyLightModeLook();
  if (!FLightModeBar) {
    FLightModeBar = new TLightModeBar(this);
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, FLightModeBar);
    connect(FLightModeBar, &TLightModeBar::previewRequested, this,
            &TfraBaseEditor::ShowPreviewInLightMode);
    connect(FLightModeBar, &TLightModeBar::limitChangeRequested, this,
            &TfraBaseEditor::ChangeLightModeLimit);
  }
  FLightModeBar->show();
  const qint64 size = QFileInfo(aFile).size();
  const QString opening = QStringLiteral("Opening %1 (%2) in light mode: ")
                              .arg(QFileInfo(aFile).fileName(), MegaBytesText(size));
  FLightModeBar->ShowProgress(opening + QStringLiteral("reading..."), 0);
  TParseTask::TBody body = [file = aFile.toStdString(), size](std::stop_token aStop,
                                                              const TParseTask::TPost& aPost) {
    auto result = std::make_shared<TLightModeText>();
    try {
      const std::string bytes = ReadInChunks(file, size, aStop, aPost);
      if (aStop.stop_requested()) {
        return;
      }
      aPost(kMsgProgress, TLightModeProgress{kReadPercent, QStringLiteral("decoding...")});
      TDecodedFile decoded = DecodeFileBytes(bytes);
      result->Encoding = decoded.Encoding;
      result->Undecodable = decoded.Undecodable;
      result->EolMode = EolModeOf(decoded.Text);
      aPost(kMsgProgress, TLightModeProgress{(kReadPercent + kPreparedPercent) / 2,
                                             QStringLiteral("breaking long lines...")});
      std::string text = decoded.Text.toStdString();
      decoded.Text.clear();
      const std::string_view eol = result->EolMode == TnuCodeEditor::SC_EOL_CRLF ? "\r\n"
                                   : result->EolMode == TnuCodeEditor::SC_EOL_CR ? "\r"
                                                                                 : "\n";
      result->Breaks = tesselo::BreakLongLines(text, kLightModeLineBytes, eol);
      result->Text = QByteArray::fromStdString(text);
    } catch (const std::exception& e) {
      result->Error = QString::fromUtf8(e.what());
    }
    aPost(kMsgText, result);
  };
  QPointer<TfraBaseEditor> self(this);
  FLightModeTask = new TParseTask(
      std::move(body),
      [self, opening, generation = FLightModeGeneration](int aMsgId, const std::any& aPayload) {
        if (!self || self->FClosingWindow || generation != self->FLightModeGeneration) {
          return;  // a later load took over
        }
        if (const auto* progress = std::any_cast<TLightModeProgress>(&aPayload)) {
          self->FLightModeBar->ShowProgress(opening + progress->What, progress->Percent);
        } else if (aMsgId == kMsgText) {
          self->OnLightModeMessage(aMsgId, aPayload);
        }
      },
      [self, generation = FLightModeGeneration] {
        if (self && self->FLightModeTask && generation == self->FLightModeGeneration) {
          self->FLightModeTask->deleteLater();
          self->FLightModeTask = nullptr;
        }
      },
      this);
  FLightModeTask->Start();
}

void TfraBaseEditor::ApplyLightModeLook() {
  FEditor->SetLexer(TnuCodeEditor::SCLEX_NULL);
  FEditor->Send(TnuCodeEditor::SCI_CLEARDOCUMENTSTYLE);
  FEditor->Send(TnuCodeEditor::SCI_SETWRAPMODE, TnuCodeEditor::SC_WRAP_NONE);
  FBtnWrap->setChecked(false);
}

void TfraBaseEditor::OnLightModeMessage(int aMsgId, const std::any& aPayload) {
  (void)aMsgId;
  const auto* result = std::any_cast<std::shared_ptr<TLightModeText>>(&aPayload);
  if (!result || !*result) {
    return;
  }
  const TLightModeText& loaded = **result;
  if (!loaded.Error.isEmpty()) {
    FLoadingFile = false;
    FLightModeBar->ShowNotice(
        QStringLiteral("%1 could not be read: %2").arg(GetFileNameOnly(), loaded.Error), false);
    ShowErrorBox(
        QStringLiteral("The file \"%1\" could not be read: %2").arg(FFileName, loaded.Error));
    return;
  }
  FFileOriginalEncoding = loaded.Encoding;
  if (FFileOriginalEncoding.CodePage == 0) {
    FFileOriginalEncoding = {"UTF-8", tesselo::kCodePageUtf8, {}};
  }
  FLoadedUndecodableBytes = loaded.Undecodable;
  FLightModeLinesBroken = loaded.Breaks > 0;
  FEditor->Send(TnuCodeEditor::SCI_SETEOLMODE, static_cast<unsigned long>(loaded.EolMode));
  // Room for the whole text at once, not grown piece by piece, and no undo steps that would
  // keep a second copy of it.
  FEditor->Send(TnuCodeEditor::SCI_ALLOCATE, static_cast<unsigned long>(loaded.Text.size() + 1));
  FEditor->Send(TnuCodeEditor::SCI_SETUNDOCOLLECTION, 0);
  FLightModeAppending = true;
  FLoadingFile = true;  // a load of a small file with a long line ended its own turn meanwhile
  InsertLightModeText(std::make_shared<QByteArray>(loaded.Text), loaded.Text.size(),
                      FLightModeGeneration);
}

void TfraBaseEditor::InsertLightModeText(std::shared_ptr<QByteArray> aText, qsizetype aUpTo,
                                         int aGeneration) {
  if (FClosingWindow || !FLightModeAppending || aGeneration != FLightModeGeneration) {
    return;
  }
  // From the end backwards, each piece at the start: the component's notice of an insertion
  // counts the characters in front of it, which at the end of the text grew with every piece.
  const qsizetype from = std::max<qsizetype>(0, aUpTo - kInsertChunkBytes);
  FEditor->SetReadOnly(false);
  FEditor->Send(TnuCodeEditor::SCI_SETTARGETRANGE, 0, 0);
  FEditor->Send(TnuCodeEditor::SCI_REPLACETARGET, static_cast<unsigned long>(aUpTo - from),
                reinterpret_cast<long>(aText->constData() + from));
  FEditor->SetReadOnly(true);
  if (from > 0) {
    FLightModeBar->ShowProgress(
        QStringLiteral("Opening %1 (%2) in light mode: showing...")
            .arg(GetFileNameOnly(), MegaBytesText(aText->size())),
        kPreparedPercent + static_cast<int>((aText->size() - from) * (100 - kPreparedPercent) /
                                            std::max<qsizetype>(1, aText->size())));
    QTimer::singleShot(0, this, [this, aText, from, aGeneration] {
      InsertLightModeText(aText, from, aGeneration);
    });
    return;
  }
  FEditor->Send(TnuCodeEditor::SCI_SETEMPTYSELECTION, 0);
  FinishLightModeLoad();
}

void TfraBaseEditor::FinishLightModeLoad() {
  FLightModeAppending = false;
  FEditor->SetReadOnly(FLightModeReadOnly || FLightModeLinesBroken);
  FEditor->Send(TnuCodeEditor::SCI_SETUNDOCOLLECTION, 1);
  FEditor->EmptyUndoBuffer();
  FLoadingFile = false;
  RecordFileSignature();
  ClearFileGone();
  FJournal->Discard();  // the document is the file again
  AddFileToHistory(FFileName);
  QString notice = QStringLiteral("%1 %2: no colouring, wrapping, navigation or live preview.")
                       .arg(GetFileNameOnly(), FLightModeReason);
  if (FLightModeLinesBroken) {
    notice += QStringLiteral(
                  " Lines longer than %1 bytes are shown in pieces, so it cannot be edited "
                  "here.")
                  .arg(kLightModeLineBytes);
  }
  FLightModeBar->ShowNotice(notice, GetLangType() == TNuLangType::ltHtml);
  RefreshLabels();
  RefreshActions();
}

void TfraBaseEditor::LeaveLightMode() {
  if (!FLightMode) {
    return;
  }
  FLightMode = false;
  FLightModeLinesBroken = false;
  FLightModeAppending = false;
  ++FLightModeGeneration;
  FEditor->Send(TnuCodeEditor::SCI_SETUNDOCOLLECTION, 1);  // in case a load was cut short
  if (FLightModeTask) {
    FLightModeTask->Cancel();
    FLightModeTask->deleteLater();
    FLightModeTask = nullptr;
  }
  if (FLightModeBar) {
    FLightModeBar->hide();
  }
  // The language's colouring and the usual wrapping come back.
  TLangProcMgr::Inst().ProcessEditor(*FEditor, GetFileNameExt());
  FEditor->Send(TnuCodeEditor::SCI_SETWRAPMODE, TnuCodeEditor::SC_WRAP_WORD);
  FBtnWrap->setChecked(true);
}

QString TfraBaseEditor::LightModePreviewSource() {
  if (!FLightModeLinesBroken) {
    return GetEditorText();
  }
  // The pieces are only for the editor: the page is the file as it is.
  try {
    return QString::fromUtf8(DecodeFileBytes(tesselo::ReadFileBytes(FFileName.toStdString())).Text);
  } catch (const std::exception& e) {
    ShowErrorBox(QStringLiteral("The file \"%1\" could not be read: %2")
                     .arg(FFileName, QString::fromUtf8(e.what())));
    return {};
  }
}

void TfraBaseEditor::ShowPreviewInLightMode() {
  if (auto* mainForm = dynamic_cast<IMainForm*>(TsApp().MainFormWindow())) {
    mainForm->EnsureWebPreviewVisibleForCodeEditor(this);
  }
}

bool AskLightModeFileBytes(QWidget* aParent) {
  bool ok = false;
  const int megaBytes = QInputDialog::getInt(
      aParent, QStringLiteral("Light mode"),
      QStringLiteral("Files of this size or more open in light mode: without colouring, "
                     "wrapping, navigation or live preview.\n\nSize in MB:"),
      static_cast<int>(std::max<std::int64_t>(1, TfraBaseEditor::LightModeFileBytes() >> 20)), 1,
      1 << 20, 1, &ok);
  if (!ok) {
    return false;
  }
  try {
    TTsApp& app = TsApp();
    const tesselo::TSettingsLock lock(app.SettingsLockFileName().toStdString());
    app.AppSettings().ForceValue(tesselo::kKeyLightModeFileBytes, std::int64_t{megaBytes} << 20);
  } catch (const std::exception& e) {
    ShowErrorBox(QStringLiteral("The light mode size could not be kept in the settings: %1")
                     .arg(QString::fromUtf8(e.what())));
    return false;
  }
  return true;
}

void TfraBaseEditor::ChangeLightModeLimit() {
  AskLightModeFileBytes(this);
}
