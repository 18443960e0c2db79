// Replacing for the find window: one line, one file or every file, through the editor when the
// file is open (so that undo works) and on disk, atomically and in the file's own encoding,
// when a folder search found it in a file that is not open. Also the editors' find-next.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <chrono>

#include "core/search/file_search.h"
#include "core/search/text_search.h"
#include "find/find_replace_form.h"
#include "find/find_results_tree.h"
#include "shell/editor_interfaces.h"
#include "shell/message_boxes.h"
#include "shell/ts_app.h"

namespace {

// Find-next and replacing run on the user-interface thread (the editors change there): a
// regular expression that backtracks without end is stopped after this long per file.
constexpr std::chrono::seconds kUiThreadBudget{3};

// The text of a 1-based line of an editor's text (without its line break); empty past the end.
std::string LineOfText(const std::string& aText, std::int64_t aLineNo) {
  std::size_t start = 0;
  for (std::int64_t n = 1; n < aLineNo; ++n) {
    const tesselo::TLineSpan span = tesselo::NextLineSpan(aText, start);
    if (span.Next > aText.size()) {
      return {};
    }
    start = span.Next;
  }
  return aText.substr(start, tesselo::NextLineSpan(aText, start).End - start);
}

}  // namespace

std::unique_ptr<tesselo::TSearchPattern> TfrmFindReplace::ReplacePattern() {
  FParams = ReadParams();
  try {
    auto pattern = std::make_unique<tesselo::TSearchPattern>(FParams);
    ShowError({});
    return pattern;
  } catch (const tesselo::ESearchPatternError& e) {
    ShowError(QString::fromUtf8(e.what()));
    return nullptr;
  }
}

void TfrmFindReplace::ReplaceSelectedOnly() {
  QTreeWidgetItem* item = FTree->currentItem();
  TNuMatchLineList* list = TFindResultsTree::ListOf(item);
  const int index = TFindResultsTree::LineIndexOf(item);
  if (!list || index < 0 || FEdtReplace->text().trimmed().isEmpty()) {
    return;
  }
  const auto pattern = ReplacePattern();
  if (!pattern) {
    return;
  }
  const tesselo::TNuMatchLine line = list->Lines[static_cast<std::size_t>(index)];
  const QString name = list->FileNameOrUrl;
  tesselo::TSearchMatcher matcher(*pattern);
  matcher.SetDeadline(std::chrono::steady_clock::now() + kUiThreadBudget);
  try {
    if (ICodeEditor* editor = EditorOfList(list)) {
      // The line is written back whole: only when the editor still has it as it was found.
      if (LineOfText(editor->GetEditorText().toStdString(), line.LineNo) != line.LineStr) {
        ShowError(
            QStringLiteral("The line has changed since it was searched; it was searched "
                           "again, replace once more."));
        ResearchFile(name);
        return;
      }
      std::string replaced;
      matcher.ReplaceLine(line.LineStr, replaced);
      editor->ReplaceLine(static_cast<int>(line.LineNo - 1), QString::fromStdString(replaced));
      return;  // the editor reports the change, which searches the file again
    }
    const tesselo::TFileReplaceResult r =
        tesselo::ReplaceInFile(name.toStdString(), matcher, list->Stamp, line.LineNo);
    if (r.Status != tesselo::TFileReplaceStatus::frsReplaced) {
      ShowError(QString::fromStdString(r.Message));
    }
  } catch (const tesselo::ESearchPatternError& e) {
    ShowError(QString::fromUtf8(e.what()));
    return;
  } catch (const tesselo::ESearchLimitError& e) {
    ShowError(QString::fromUtf8(e.what()));
    return;
  }
  ResearchFile(name);
}

bool TfrmFindReplace::ReplaceInList(TNuMatchLineList* aList, tesselo::TSearchPattern& aPattern,
                                    QStringList& aProblems) {
  tesselo::TSearchMatcher matcher(aPattern);
  matcher.SetDeadline(std::chrono::steady_clock::now() + kUiThreadBudget);
  const QString name = aList->FileNameOrUrl;
  try {
    if (ICodeEditor* editor = EditorOfList(aList)) {
      // The editor's whole current text, as one undoable step.
      const std::string text = editor->GetEditorText().toStdString();
      std::size_t count = 0;
      const std::string replaced = tesselo::ReplaceInText(matcher, text, count);
      if (count > 0 && replaced != text) {
        editor->SetEditorText(QString::fromStdString(replaced), false);
      }
      return true;
    }
    const tesselo::TFileReplaceResult r =
        tesselo::ReplaceInFile(name.toStdString(), matcher, aList->Stamp);
    if (r.Status != tesselo::TFileReplaceStatus::frsReplaced &&
        r.Status != tesselo::TFileReplaceStatus::frsNothingToReplace) {
      aProblems.append(QString::fromStdString(r.Message));
    }
  } catch (const tesselo::ESearchLimitError& e) {
    aProblems.append(QStringLiteral("%1: %2").arg(name, QString::fromUtf8(e.what())));
  }
  // A file on disk changed (or not): its results come from a new search of it.
  ResearchFile(name);
  return true;
}

void TfrmFindReplace::ReplaceSelectedFileOnly() {
  TNuMatchLineList* list = TFindResultsTree::ListOf(FTree->currentItem());
  if (!list || FEdtReplace->text().trimmed().isEmpty()) {
    return;
  }
  if (!AskYesNo(QStringLiteral("Confirm to replace in ") + list->FileNameOrUrl +
                QStringLiteral("?"))) {
    return;
  }
  auto pattern = ReplacePattern();
  if (!pattern) {
    return;
  }
  QStringList problems;
  try {
    ReplaceInList(list, *pattern, problems);
  } catch (const tesselo::ESearchPatternError& e) {
    ShowError(QString::fromUtf8(e.what()));
    return;
  }
  if (!problems.isEmpty()) {
    ShowInfoBox(problems.join(QLatin1Char('\n')));
  }
}

void TfrmFindReplace::ReplaceAllFiles() {
  if (FMatchFiles.Count() == 0 || FEdtReplace->text().trimmed().isEmpty()) {
    return;
  }
  if (!AskYesNo(QStringLiteral("Confirm to replace in all files?"))) {
    return;
  }
  auto pattern = ReplacePattern();
  if (!pattern) {
    return;
  }
  // Replacing starts new searches that change the list: work from its names.
  QStringList names;
  for (int i = 0; i < FMatchFiles.Count(); ++i) {
    names.append(FMatchFiles.Items(i)->FileNameOrUrl);
  }
  QStringList problems;
  TTsApp::EnterBusy();
  try {
    for (const QString& name : names) {
      if (TNuMatchLineList* list = FMatchFiles.GetMatchLineListByFileNameOrUrl(name)) {
        ReplaceInList(list, *pattern, problems);
      }
    }
  } catch (const tesselo::ESearchPatternError& e) {
    TTsApp::ExitBusy();
    ShowError(QString::fromUtf8(e.what()));
    return;
  }
  TTsApp::ExitBusy();
  if (!problems.isEmpty()) {
    ShowInfoBox(problems.join(QLatin1Char('\n')));
  }
}

bool TfrmFindReplace::FindNext(const QString& aText, int aFindStart,
                               tesselo::TNuOffset& aMatchInfo) {
  FParams = ReadParams();
  if (!FParams.HasQueryString()) {
    Show();
    return false;
  }
  std::unique_ptr<tesselo::TSearchPattern> pattern;
  try {
    pattern = std::make_unique<tesselo::TSearchPattern>(FParams);
  } catch (const tesselo::ESearchPatternError& e) {
    Show();
    ShowError(QString::fromUtf8(e.what()));
    return false;
  }
  tesselo::TSearchMatcher matcher(*pattern);
  matcher.SetDeadline(std::chrono::steady_clock::now() + kUiThreadBudget);
  try {
    aMatchInfo = tesselo::FindNextInText(matcher, aText.toStdString(), aFindStart);
  } catch (const tesselo::ESearchLimitError& e) {
    Show();
    ShowError(QString::fromUtf8(e.what()));
    return false;
  }
  return aMatchInfo.IsValid();
}
