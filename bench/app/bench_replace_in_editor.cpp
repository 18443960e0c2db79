// What "Replace All" costs in an open editor: the matches of a document with 1,000, 10,000 and
// 100,000 of them replaced through the editing component match by match in one undo step
// (ReplaceTextRanges, what the find window does), beside the peer measured in the same run:
// setting the whole replaced text at once, which keeps neither invalid bytes nor the caret.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "core/search/search_pattern.h"
#include "core/search/text_search.h"
#include "editors/code_editor.h"
#include "editors/editor_frame.h"
#include "mainform/file_page_info.h"

namespace {

QByteArray MakeDocument(int aMatches) {
  QByteArray doc;
  for (int i = 0; i < aMatches; ++i) {
    doc += "  <p class=\"old-row\">Caf\xC3\xA9 line " + QByteArray::number(i) + "</p>\n";
  }
  return doc;
}

tesselo::TNuFindParams Params() {
  tesselo::TNuFindParams params;
  params.QueryString = "old-row";
  params.Replacemnet = "new-row-name";
  return params;
}

void BM_ReplaceAllMatchByMatch(benchmark::State& state) {
  const QByteArray doc = MakeDocument(static_cast<int>(state.range(0)));
  TFilePageInfo page;
  TfraBaseEditor frame(QStringLiteral("Noname1.html"), &page);
  tesselo::TSearchPattern pattern(Params());
  for (auto _ : state) {
    state.PauseTiming();
    frame.Editor()->SetTextBytes(doc);
    state.ResumeTiming();
    tesselo::TSearchMatcher matcher(pattern);
    const QByteArray text = frame.GetEditorTextBytes();
    const std::vector<tesselo::TTextEdit> edits = tesselo::ReplacementEdits(
        matcher, std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    QList<TTextRangeEdit> ranges;
    ranges.reserve(static_cast<qsizetype>(edits.size()));
    for (const tesselo::TTextEdit& edit : edits) {
      ranges.append({static_cast<qsizetype>(edit.Start), static_cast<qsizetype>(edit.End),
                     QByteArray::fromStdString(edit.Text)});
    }
    benchmark::DoNotOptimize(frame.ReplaceTextRanges(ranges));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReplaceAllMatchByMatch)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// The peer: the whole text replaced and set back in one piece.
void BM_ReplaceAllWholeText(benchmark::State& state) {
  const QByteArray doc = MakeDocument(static_cast<int>(state.range(0)));
  TFilePageInfo page;
  TfraBaseEditor frame(QStringLiteral("Noname1.html"), &page);
  tesselo::TSearchPattern pattern(Params());
  for (auto _ : state) {
    state.PauseTiming();
    frame.Editor()->SetTextBytes(doc);
    state.ResumeTiming();
    tesselo::TSearchMatcher matcher(pattern);
    const QString text = frame.GetEditorText();
    std::size_t count = 0;
    const std::string replaced = tesselo::ReplaceInText(matcher, text.toStdString(), count);
    frame.SetEditorText(QString::fromStdString(replaced), false);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReplaceAllWholeText)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
