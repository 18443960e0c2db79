// The searchable menu, one keystroke at a time over the whole command list: from the search
// box's text changing to the command list showing the new matches (deferred start, the search on
// a worker, the swap-in and refill on the main thread). Beside it, the bare core match over the
// same captions in the same run, to show what the hop to the worker and the list cost.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "commands/app_main_menu_data.h"
#include "commands/searchable_menu.h"
#include "core/commands/command_table.h"
#include "core/commands/menu_search.h"
#include "mainform/startup.h"

namespace {

// What a user types, keystroke by keystroke: each prefix of a few searches.
std::vector<QString> Keystrokes() {
  std::vector<QString> keys;
  for (const QString& query : {QStringLiteral("save as"), QStringLiteral("convert to upper"),
                               QStringLiteral("zoom"), QStringLiteral("toggle inspect")}) {
    for (qsizetype n = 1; n <= query.size(); ++n) {
      keys.push_back(query.left(n));
    }
  }
  return keys;
}

std::vector<std::string> Captions() {
  std::vector<std::string> captions;
  for (const tesselo::TCmdEntry& cmd : tesselo::AppCommandTable()) {
    captions.emplace_back(cmd.Caption);
  }
  return captions;
}

constexpr int kMarkupRole = Qt::UserRole + 1;

void BM_MenuSearchKeystroke(benchmark::State& state) {
  TdmAppMainMenuDataProvider commands;
  TfraSearchableMenu frame(&commands);
  frame.resize(630, 430);
  frame.show();
  // The first row the list must show after each keystroke, as the menu sorts its commands.
  std::vector<std::string> sorted;
  for (int i = 0; i < commands.CmdList().Count(); ++i) {
    sorted.push_back(commands.CmdList().At(i)->Caption().toStdString());
  }
  const std::vector<QString> keys = Keystrokes();
  std::size_t next = 0;
  for (auto _ : state) {
    const QString text = keys[next++ % keys.size()];
    const std::vector<tesselo::TMenuSearchHit> hits =
        tesselo::SearchMenuCaptions(sorted, text.trimmed().toStdString());  // the box trims
    const QString expected =
        hits.empty() ? QString() : QString::fromStdString(hits.front().Highlighted);
    QElapsedTimer timer;
    timer.start();
    frame.SearchBox()->setText(text);
    const auto shown = [&] {
      if (frame.CurrMenuCatName() != TdmAppMainMenuDataProvider::kSearchCatName) {
        return false;
      }
      QTreeWidgetItem* first = frame.ItemList()->topLevelItem(0);
      return first ? first->data(0, kMarkupRole).toString() == expected : expected.isEmpty();
    };
    while (!shown()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      if (timer.elapsed() > 5000) {
        state.SkipWithError("the list did not show the search's matches");
        return;
      }
    }
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
  }
  state.counters["commands"] = static_cast<double>(commands.CmdList().Count());
}
BENCHMARK(BM_MenuSearchKeystroke)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_CoreMatchKeystroke(benchmark::State& state) {
  const std::vector<std::string> captions = Captions();
  const std::vector<QString> keys = Keystrokes();
  std::vector<std::string> texts;
  for (const QString& key : keys) {
    texts.push_back(key.toStdString());
  }
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tesselo::SearchMenuCaptions(captions, texts[next++ % texts.size()]));
  }
  state.counters["commands"] = static_cast<double>(captions.size());
}
BENCHMARK(BM_CoreMatchKeystroke)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  PrepareApplicationScope();
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  FinalizeApplicationScope();
  return 0;
}
