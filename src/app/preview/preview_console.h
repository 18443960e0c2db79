#pragma once

#include <QWidget>
#include <cstddef>
#include <functional>
#include <vector>

#include "core/preview/console_log.h"

class QLabel;
class QLineEdit;
class QListView;
class QTimer;
class QToolButton;
class TConsoleRowsModel;

// The preview's console pane: the page's console messages, errors and failed loads as rows of
// plain text (a message holding markup shows the markup), a filter by level and text, a line to
// run script in the page, and what a click on a row opens (OnRowClicked).
//
// Rows come in bursts from pages that log in loops: they wait and are shown together at most
// every kShowDelayMs, and the pane keeps the newest kMaxRows, saying how many older ones went.
class TfraPreviewConsole final : public QWidget {
  Q_OBJECT
 public:
  static constexpr std::size_t kMaxRows = 5000;
  static constexpr int kShowDelayMs = 100;

  explicit TfraPreviewConsole(QWidget* aParent);
  ~TfraPreviewConsole() override;

  void AddRow(tesselo::TConsoleRow aRow);
  // aCount rows were dropped before they reached the pane.
  void NoteDropped(std::size_t aCount);
  // Empties the pane (the filter stays) and starts it with aMarker, when given.
  void StartOver(const QString& aMarker);
  // Shows the rows that wait now, instead of at the next turn of the timer.
  void ShowWaitingRows();

  const tesselo::TConsoleLog& Log() const { return FLog; }
  // Rows dropped since the pane was last emptied, here or before they reached it.
  std::size_t DroppedRows() const { return FDropped; }
  // Errors and warnings that came while the pane was hidden.
  int UnseenProblems() const { return FUnseenProblems; }
  QListView* RowsView() const { return FView; }
  QLineEdit* ScriptLine() const { return FEdtScript; }
  QLineEdit* FilterText() const { return FEdtFilter; }
  // The levels shown, as tesselo::ConsoleLevelBit bits.
  void SetLevels(unsigned aLevels);

  std::function<void(const tesselo::TConsoleRow&)> OnRowClicked;
  std::function<void(const QString&)> OnRunScript;
  std::function<void()> OnUnseenProblemsChanged;

 protected:
  void showEvent(class QShowEvent* aEvent) override;

 private:
  void Refilter();
  void UpdateDroppedNote();
  void SetUnseenProblems(int aCount);

  tesselo::TConsoleLog FLog{kMaxRows};
  std::vector<tesselo::TConsoleRow> FWaiting;
  std::size_t FDropped = 0;
  int FUnseenProblems = 0;
  unsigned FLevels = tesselo::kAllConsoleLevels;
  QTimer* FShowTimer;
  TConsoleRowsModel* FModel;
  QListView* FView;
  QLineEdit* FEdtFilter;
  QLineEdit* FEdtScript;
  QLabel* FLblDropped;
  std::vector<QToolButton*> FLevelButtons;
};
