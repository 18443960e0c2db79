#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <any>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "editors/text_document.h"

class TnuCodeEditor;
class TParseTask;

// Reads a big file into an editor without holding the window: a worker reads, decodes and breaks
// the over-long lines of the file for display, reporting progress; the text then goes into the
// editing component in pieces, one turn of the event loop each, without undo steps. The frame
// shows the progress and what light mode leaves out.
//
// The editing component measures every line it shows from its start to its end, so a single
// line of 50 MB held the window for most of a minute at each redraw, and wrapping lays out every
// line of the document; the page copy of such a file took the browser to gigabytes.
class TLightModeLoader final : public QObject {
  Q_OBJECT
 public:
  // Lines longer than this are shown broken into pieces (the document is then read-only, so
  // the pieces never reach the file). Each redraw measures every line it shows whole: a screen
  // of such lines costs a few milliseconds.
  static constexpr std::size_t kLineBytes = 1024;
  // A file with a line longer than this opens in light mode whatever its size: the editor
  // measures such a line whole at each redraw, about a second per megabyte.
  static constexpr qint64 kLongestLineBytes = qint64{1} << 20;
  // Files of at least this many bytes open in light mode: the setting
  // tesselo::kKeyLightModeFileBytes, 10 MiB unless the user changed it.
  static std::int64_t FileBytesSetting();
  // "12.3 MB"
  static QString MegaBytesText(qint64 aBytes);

  TLightModeLoader(TnuCodeEditor& aEditor, TTextDocument& aDocument, QObject* aParent);
  ~TLightModeLoader() override;

  // Starts reading aFile (a load still going on stops); aReason says why, after the file's name.
  void Load(const QString& aFile, bool aReadOnly, const QString& aReason);
  // Back to an ordinary document: a load still going on stops.
  void Leave();
  // The editor closes: a load still going on stops.
  void Stop();

  // The document is shown in light mode.
  bool IsActive() const { return FActive; }
  // While the file is being read or shown.
  bool IsLoading() const { return FTask != nullptr || FAppending; }
  // Lines were broken for display, so the document is read-only.
  bool LinesBroken() const { return FLinesBroken; }
  const QString& Reason() const { return FReason; }
  // The page a preview shows of the document: the file itself when lines were broken.
  QString PreviewSource() const;

 Q_SIGNALS:
  void progress(const QString& aText, int aPercent);
  // The file could not be read; the document is empty.
  void failed(const QString& aError);
  // The whole text is in and the document is the file.
  void finished();

 private:
  void CancelTask();
  void OnText(const std::any& aPayload);
  void InsertText(std::shared_ptr<QByteArray> aText, qsizetype aUpTo, int aGeneration);
  void Finish();

  TnuCodeEditor& FEditor;
  TTextDocument& FDocument;
  bool FActive = false;
  bool FReadOnly = false;
  QString FReason;
  bool FLinesBroken = false;
  bool FAppending = false;
  // Counts the loads; the text of an earlier load still going in stops.
  int FGeneration = 0;
  TParseTask* FTask = nullptr;
  // What the worker made of the file (without its text), taken on by the document once the
  // text is in.
  TTextDocument::TDecodedFile FLoaded;
};
