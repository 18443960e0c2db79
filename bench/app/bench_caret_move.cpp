// What one caret move costs the editor frame: a byte-to-character conversion of the caret plus the
// line:column label text, on documents of 1, 10 and 50 MB, with the indexed conversion against
// the whole-text scan (the peer) in the same run. Also: loading a 10 MB file into the editor.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "bench_support.h"
#include "core/text/utf8_positions.h"
#include "editors/code_editor.h"
#include "editors/editor_frame.h"
#include "mainform/file_page_info.h"

namespace {

// Repeats one fixed line until the size reaches aBytes, so the result overshoots by less than one
// line. With aBytes = 1 << 20, the last append can end up to one line's length past 1,048,576
// bytes.
QByteArray MakeDocument(qsizetype aBytes) {
  // The escaped bytes put two-, three- and four-byte UTF-8 sequences in every line, so byte and
  // character positions drift further apart the deeper the caret goes into the document.
  const QByteArray line = QByteArrayLiteral(
      "  <p class=\"row\">Caf\xC3\xA9 \xE2\x80\x94 line of text \xF0\x9F\x98\x80</p>\n");
  QByteArray doc;
  // Reserving one extra line covers that overshoot, so the appends never reallocate.
  doc.reserve(aBytes + line.size());
  while (doc.size() < aBytes) {
    doc += line;
  }
  return doc;
}

// Builds each size's editor once and keeps it in a function-local map for the whole process.
// Repeated runs at one size, and both caret benchmarks, reuse the same editor and document instead
// of setting the text again.
TnuCodeEditor& EditorWith(qsizetype aBytes) {
  static std::map<qsizetype, std::unique_ptr<TnuCodeEditor>> editors;
  auto& editor = editors[aBytes];
  if (!editor) {
    editor = std::make_unique<TnuCodeEditor>();
    const QByteArray doc = MakeDocument(aBytes);
    editor->SendScintilla(TnuCodeEditor::SCI_SETTEXT, doc.constData());
  }
  return *editor;
}

void BM_CaretMoveIndexed(benchmark::State& state) {
  // range(0) is in megabytes: Arg(10) asks for 10 << 20 = 10,485,760 bytes.
  TnuCodeEditor& editor = EditorWith(state.range(0) << 20);
  const long length = editor.Send(TnuCodeEditor::SCI_GETLENGTH);
  // Starts mid-document, so a scan up to the caret walks about half of the text.
  long pos = length / 2;
  for (auto _ : state) {
    editor.Send(TnuCodeEditor::SCI_GOTOPOS, static_cast<unsigned long>(pos));
    const long chars = editor.GetCurrentPos_Char();
    const QString label = QStringLiteral("%1:%2")
                              .arg(editor.GetCurrentLineNo() + 1)
                              .arg(editor.GetCurrentColumnNo() + 1);
    benchmark::DoNotOptimize(chars);
    benchmark::DoNotOptimize(label);
    // Moves the caret 7919 bytes forward each iteration and wraps at the end, so consecutive moves
    // land on different lines rather than one repeated position.
    pos = (pos + 7919) % length;
  }
}
BENCHMARK(BM_CaretMoveIndexed)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

// The peer: copy the whole text out of the component and count code points up to the caret.
void BM_CaretMoveWholeTextScan(benchmark::State& state) {
  TnuCodeEditor& editor = EditorWith(state.range(0) << 20);
  const long length = editor.Send(TnuCodeEditor::SCI_GETLENGTH);
  long pos = length / 2;
  for (auto _ : state) {
    editor.Send(TnuCodeEditor::SCI_GOTOPOS, static_cast<unsigned long>(pos));
    // Copies the entire text out on every iteration; that copy is part of what the peer's time
    // includes.
    const QByteArray text = editor.GetTextUtf8();
    const std::size_t chars = tesselo::Utf8BytePosToCharPos(
        std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
        static_cast<std::size_t>(editor.Send(TnuCodeEditor::SCI_GETCURRENTPOS)));
    const QString label = QStringLiteral("%1:%2")
                              .arg(editor.GetCurrentLineNo() + 1)
                              .arg(editor.GetCurrentColumnNo() + 1);
    benchmark::DoNotOptimize(chars);
    benchmark::DoNotOptimize(label);
    pos = (pos + 7919) % length;
  }
}
BENCHMARK(BM_CaretMoveWholeTextScan)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_LoadTenMegabyteFile(benchmark::State& state) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("big.html"));
  // The file is written once, before timing starts, so only LoadFromFile runs inside the timed
  // loop.
  WriteFile(file, MakeDocument(10 << 20));
  TFilePageInfo page;
  TfraBaseEditor frame(QStringLiteral("Noname1.html"), &page);
  for (auto _ : state) {
    benchmark::DoNotOptimize(frame.LoadFromFile(file, true, false));
  }
  // Counts 10 MB per iteration so the report shows load throughput.
  state.SetBytesProcessed(state.iterations() * (10 << 20));
}
BENCHMARK(BM_LoadTenMegabyteFile)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  // Set before QApplication is built, so Qt picks the offscreen platform and runs without a
  // display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
