/*
 * Loads a large file into the code editor in light mode, in two stages. First, a TParseTask worker
 * reads the file in 8 MiB chunks, decodes it and breaks over-long lines, posting progress and
 * finally one TLightModeText. Then OnText feeds that text into the editor from the end backwards
 * in 2 MiB pieces, one per event-loop turn, and Finish restores undo, the read-only state and the
 * document. Load, Stop and Leave each raise FGeneration, which makes every pending message, queued
 * piece and task callback of an earlier load do nothing.
 */
#include "editors/light_mode_loader.h"

#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "core/files/mapped_file.h"
#include "core/settings/parse_limit.h"
#include "core/text/display_lines.h"
#include "editors/code_editor.h"
#include "editors/text_document.h"
#include "shell/parse_task.h"
#include "shell/ts_app.h"

namespace {

// The handler tells progress posts apart by their payload type and the final text by kMsgText.
constexpr int kMsgProgress = 1;
constexpr int kMsgText = 2;
constexpr std::size_t kReadChunkBytes = std::size_t{8} << 20;
// What goes into the component per turn of the event loop.
constexpr qsizetype kInsertChunkBytes = qsizetype{2} << 20;
// Shares of the progress bar: reading, then decoding and breaking lines, then showing.
constexpr int kReadPercent = 60;
// The bar runs 0–60 while reading, shows 72 during line breaking ((60+85)/2 in integers), and
// climbs from 85 to 100 while the pieces go in.
constexpr int kPreparedPercent = 85;

struct TLightModeProgress {
  int Percent = 0;
  QString What;
};

// Everything the worker hands back in one post. When Error is not empty, OnText ignores the other
// fields.
struct TLightModeText {
  QByteArray Text;
  tesselo::rCharsetInfo Encoding;
  bool Undecodable = false;
  bool Utf8Bom = false;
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
  // The stat size is reserved up front; a negative size reserves nothing.
  bytes.reserve(static_cast<std::size_t>(std::max<std::int64_t>(aSize, 0)));
  std::vector<char> chunk(kReadChunkBytes);
  std::size_t got = 0;
  // The stop check follows the read, so a stopped task may still read one more chunk. The loop
  // also ends at end of file or on a read error, which ferror tells apart below.
  while ((got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0 && !aStop.stop_requested()) {
    bytes.append(chunk.data(), got);
    // For example, 30 MiB read of a 100 MiB file gives 30*60/100 = 18. A file that grows while
    // being read is capped at 60 by the min, and a zero-size file posts 60 at once.
    const auto percent =
        aSize > 0 ? static_cast<int>(static_cast<std::int64_t>(bytes.size()) * kReadPercent / aSize)
                  : kReadPercent;
    aPost(kMsgProgress,
          TLightModeProgress{std::min(percent, kReadPercent), QStringLiteral("reading...")});
  }
  // A stop mid-file returns the bytes read so far without an error; the caller checks the stop
  // token.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    throw std::runtime_error("the file could not be read to its end");
  }
  return bytes;
}

}  // namespace

QString TLightModeLoader::MegaBytesText(qint64 aBytes) {
  // For example, 3,670,016 bytes gives "3.5 MB".
  return QStringLiteral("%1 MB").arg(static_cast<double>(aBytes) / (1 << 20), 0, 'f', 1);
}

std::int64_t TLightModeLoader::FileBytesSetting() {
  // If the setting cannot be read it throws, and the default limit is used instead.
  try {
    return tesselo::LightModeFileBytes(TsApp().AppSettings());
  } catch (const std::exception&) {
    return tesselo::kDefaultLightModeFileBytes;  // the user has been told about the settings
  }
}

TLightModeLoader::TLightModeLoader(TnuCodeEditor& aEditor, TTextDocument& aDocument,
                                   QObject* aParent)
    : QObject(aParent), FEditor(aEditor), FDocument(aDocument) {}

TLightModeLoader::~TLightModeLoader() {
  if (FTask) {
    FTask->Cancel();
  }
}

void TLightModeLoader::CancelTask() {
  if (FTask) {
    FTask->Cancel();
    FTask->deleteLater();
    FTask = nullptr;
  }
}

void TLightModeLoader::Load(const QString& aFile, bool aReadOnly, const QString& aReason) {
  ++FGeneration;  // a text of an earlier load still going in stops
  FAppending = false;
  CancelTask();
  FActive = true;
  FReadOnly = aReadOnly;
  FReason = aReason;
  FLinesBroken = false;
  FDocument.SetTextIsDisplayOnly(false);
  FDocument.SetLoading(true);  // until the whole text is in; cleared in Finish
  // Read-only is dropped just long enough to empty the editor, then set again for the rest of the
  // load.
  FEditor.SetReadOnly(false);
  FEditor.SetTextBytes({});
  FEditor.SetReadOnly(true);
  FDocument.SetFileName(aFile);  // the tab has its name at once
  // QFileInfo gives size 0 for a missing file. The open then fails in the worker and the failure
  // arrives as Error.
  const qint64 size = QFileInfo(aFile).size();
  const QString opening = QStringLiteral("Opening %1 (%2) in light mode: ")
                              .arg(QFileInfo(aFile).fileName(), MegaBytesText(size));
  emit progress(opening + QStringLiteral("reading..."), 0);
  // The worker captures only copies of the path and size, so it touches no member of this object.
  TParseTask::TBody body = [file = aFile.toStdString(), size](std::stop_token aStop,
                                                              const TParseTask::TPost& aPost) {
    auto result = std::make_shared<TLightModeText>();
    try {
      const std::string bytes = ReadInChunks(file, size, aStop, aPost);
      // A stopped task posts nothing further, not even an empty result.
      if (aStop.stop_requested()) {
        return;
      }
      aPost(kMsgProgress, TLightModeProgress{kReadPercent, QStringLiteral("decoding...")});
      TTextDocument::TDecodedFile decoded = TTextDocument::DecodeFileBytes(bytes);
      result->Encoding = decoded.Encoding;
      result->Undecodable = decoded.Undecodable;
      result->Utf8Bom = decoded.Utf8Bom;
      result->EolMode = TTextDocument::EolModeOf(decoded.Text);
      aPost(kMsgProgress, TLightModeProgress{(kReadPercent + kPreparedPercent) / 2,
                                             QStringLiteral("breaking long lines...")});
      // The decoded QString is cleared once converted, so only one copy of the large text stays
      // held.
      std::string text = decoded.Text.toStdString();
      decoded.Text.clear();
      // Inserted breaks use the file's own line ending; for example, a CRLF file gets "\r\n".
      const std::string_view eol = result->EolMode == TnuCodeEditor::SC_EOL_CRLF ? "\r\n"
                                   : result->EolMode == TnuCodeEditor::SC_EOL_CR ? "\r"
                                                                                 : "\n";
      // Breaks counts the splits made at kLineBytes; any split makes the text display-only and
      // read-only in Finish.
      result->Breaks = tesselo::BreakLongLines(text, kLineBytes, eol);
      result->Text = QByteArray::fromStdString(text);
    } catch (const std::exception& e) {
      result->Error = QString::fromUtf8(e.what());
    }
    // The result is posted even after an exception, so unless the task was stopped the main thread
    // always learns how the load ended.
    aPost(kMsgText, result);
  };
  QPointer<TLightModeLoader> self(this);
  FTask = new TParseTask(
      std::move(body),
      [self, opening, generation = FGeneration](int aMsgId, const std::any& aPayload) {
        // Messages of an earlier load, or ones arriving after this object is gone, are dropped.
        if (!self || generation != self->FGeneration) {
          return;  // a later load took over
        }
        if (const auto* step = std::any_cast<TLightModeProgress>(&aPayload)) {
          emit self->progress(opening + step->What, step->Percent);
        } else if (aMsgId == kMsgText) {
          self->OnText(aPayload);
        }
      },
      [self, generation = FGeneration] {
        // The done callback clears FTask only for its own load, so an old task finishing never
        // clears the task of a newer load.
        if (self && self->FTask && generation == self->FGeneration) {
          self->FTask->deleteLater();
          self->FTask = nullptr;
        }
      },
      this);
  FTask->Start();
}

void TLightModeLoader::OnText(const std::any& aPayload) {
  const auto* result = std::any_cast<std::shared_ptr<TLightModeText>>(&aPayload);
  // A payload of another type, or an empty pointer, is ignored.
  if (!result || !*result) {
    return;
  }
  const TLightModeText& loaded = **result;
  if (!loaded.Error.isEmpty()) {
    // On error the loading flag is dropped and the editor stays empty and read-only.
    FDocument.SetLoading(false);
    emit failed(loaded.Error);
    return;
  }
  FLoaded.Encoding = loaded.Encoding;
  FLoaded.Undecodable = loaded.Undecodable;
  FLoaded.Utf8Bom = loaded.Utf8Bom;
  FLinesBroken = loaded.Breaks > 0;
  FEditor.Send(TnuCodeEditor::SCI_SETEOLMODE, static_cast<unsigned long>(loaded.EolMode));
  // Room for the whole text at once, not grown piece by piece, and no undo steps that would
  // keep a second copy of it.
  FEditor.Send(TnuCodeEditor::SCI_ALLOCATE, static_cast<unsigned long>(loaded.Text.size() + 1));
  FEditor.Send(TnuCodeEditor::SCI_SETUNDOCOLLECTION, 0);
  FAppending = true;
  // A load of a small file with a long line ended its own turn meanwhile.
  FDocument.SetLoading(true);
  // The queued turns share the text; inserting starts with aUpTo at its full size.
  InsertText(std::make_shared<QByteArray>(loaded.Text), loaded.Text.size(), FGeneration);
}

void TLightModeLoader::InsertText(std::shared_ptr<QByteArray> aText, qsizetype aUpTo,
                                  int aGeneration) {
  if (!FAppending || aGeneration != FGeneration) {
    return;
  }
  // From the end backwards, each piece at the start: the component's notice of an insertion
  // counts the characters in front of it, which at the end of the text grew with every piece.
  const qsizetype from = std::max<qsizetype>(0, aUpTo - kInsertChunkBytes);
  FEditor.SetReadOnly(false);
  // An empty target at 0 makes REPLACETARGET an insertion at the very start.
  FEditor.Send(TnuCodeEditor::SCI_SETTARGETRANGE, 0, 0);
  FEditor.Send(TnuCodeEditor::SCI_REPLACETARGET, static_cast<unsigned long>(aUpTo - from),
               reinterpret_cast<long>(aText->constData() + from));
  FEditor.SetReadOnly(true);
  // Progress is 85 plus the share already inserted. After the first piece of a 5 MiB text it is 85
  // + 2*15/5 = 91.
  if (from > 0) {
    emit progress(
        QStringLiteral("Opening %1 (%2) in light mode: showing...")
            .arg(FDocument.FileNameOnly(), MegaBytesText(aText->size())),
        kPreparedPercent + static_cast<int>((aText->size() - from) * (100 - kPreparedPercent) /
                                            std::max<qsizetype>(1, aText->size())));
    // Each further piece waits for a later event-loop turn. The check at the top stops the chain
    // once a new Load, Stop or Leave has raised the generation.
    QTimer::singleShot(0, this,
                       [this, aText, from, aGeneration] { InsertText(aText, from, aGeneration); });
    return;
  }
  // After the last piece the caret sits at position 0 with no selection.
  FEditor.Send(TnuCodeEditor::SCI_SETEMPTYSELECTION, 0);
  Finish();
}

void TLightModeLoader::Finish() {
  FAppending = false;
  // A text with broken lines stays read-only even for a writable file, since the editor holds the
  // pieces rather than the file's own lines.
  FEditor.SetReadOnly(FReadOnly || FLinesBroken);
  FEditor.Send(TnuCodeEditor::SCI_SETUNDOCOLLECTION, 1);
  // Undo collection comes back on and the buffer is emptied, so the load itself never becomes an
  // undo step.
  FEditor.EmptyUndoBuffer();
  FDocument.SetLoading(false);
  FDocument.SetTextIsDisplayOnly(FLinesBroken);
  FDocument.AdoptLoadedFile(FLoaded);
  emit finished();
}

void TLightModeLoader::Leave() {
  // Leave does nothing unless a Load has made the loader active.
  if (!FActive) {
    return;
  }
  FActive = false;
  FLinesBroken = false;
  FDocument.SetTextIsDisplayOnly(false);
  FAppending = false;
  // Raising the generation makes this load's queued pieces and task messages do nothing.
  ++FGeneration;
  FEditor.Send(TnuCodeEditor::SCI_SETUNDOCOLLECTION, 1);  // in case a load was cut short
  CancelTask();
}

void TLightModeLoader::Stop() {
  // Stop ends a running load as Leave does, but it keeps the active and broken-lines state and
  // leaves undo collection as it is.
  ++FGeneration;
  FAppending = false;
  CancelTask();
}

QString TLightModeLoader::PreviewSource() const {
  // Without broken lines, the editor already holds the file's text unchanged.
  if (!FLinesBroken) {
    return FEditor.GetText();
  }
  // The pieces are only for the editor: the page is the file as it is.
  std::string bytes;
  // A file that can no longer be read gives an empty preview.
  if (!FDocument.ReadFile(FDocument.FileName(), bytes)) {
    return {};
  }
  return QString::fromUtf8(TTextDocument::DecodeFileBytes(bytes).Text);
}
