// Replacing for the find window: one line, one file or every file, through the editing
// component match by match when the file is open (so that undo works and nothing else changes) and
// on disk, atomically and in the file's own encoding, when a folder search found it in a file that
// is not open. Also the editors' find-next.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <chrono>

#include "core/search/file_search.h"
#include "core/search/text_search.h"
#include "find/find_folder_run.h"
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
std::string_view LineOfText(std::string_view aText, std::int64_t aLineNo) {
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

QList<TTextRangeEdit> ToRangeEdits(const std::vector<tesselo::TTextEdit>& aEdits) {
  QList<TTextRangeEdit> edits;
  edits.reserve(static_cast<qsizetype>(aEdits.size()));
  for (const tesselo::TTextEdit& edit : aEdits) {
    edits.append({static_cast<qsizetype>(edit.Start), static_cast<qsizetype>(edit.End),
                  QByteArray::fromStdString(edit.Text)});
  }
  return edits;
}

QString ReadOnlyMessage(const QString& aName) {
  return QStringLiteral("\"%1\" is open read-only; nothing was replaced in it.").arg(aName);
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
  if (!list || index < 0) {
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
      if (editor->IsEditorReadOnly()) {
        ShowError(ReadOnlyMessage(name));
        return;
      }
      // Positions are the editor's bytes: only when it still has the line as it was found.
      const std::string text = editor->GetEditorTextBytes().toStdString();
      if (LineOfText(text, line.LineNo) != line.LineStr) {
        ShowError(
            QStringLiteral("The line has changed since it was searched; it was searched "
                           "again, replace once more."));
        ResearchFile(name);
        return;
      }
      editor->ReplaceTextRanges(
          ToRangeEdits(tesselo::ReplacementEdits(matcher, text, line.LineNo)));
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
      // Match by match in the editor's own bytes, as one undoable step: the bytes between the
      // matches (also those that form no character) stay as they are.
      if (editor->IsEditorReadOnly()) {
        aProblems.append(ReadOnlyMessage(name));
        return true;
      }
      const std::string text = editor->GetEditorTextBytes().toStdString();
      editor->ReplaceTextRanges(ToRangeEdits(tesselo::ReplacementEdits(matcher, text)));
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

QString TfrmFindReplace::ReplaceQuestion(const QList<TNuMatchLineList*>& aLists,
                                         const QString& aWhere) const {
  const auto count = [](qsizetype aN, const char* aOne, const char* aMany) {
    return QStringLiteral("%1 %2").arg(aN).arg(QLatin1String(aN == 1 ? aOne : aMany));
  };
  qsizetype matches = 0;
  qsizetype inEditors = 0;
  for (const TNuMatchLineList* list : aLists) {
    matches += list->MatchCount();
    inEditors += EditorOfList(list) ? 1 : 0;
  }
  const qsizetype onDisk = aLists.size() - inEditors;
  // An empty replacement deletes the matches.
  const bool deleting = FEdtReplace->text().trimmed().isEmpty();
  QString text =
      QStringLiteral("%1 %2 in %3 (%4)?")
          .arg(deleting ? QStringLiteral("Delete") : QStringLiteral("Replace"),
               count(matches, "match", "matches"), count(aLists.size(), "file", "files"), aWhere);
  if (inEditors > 0) {
    text += QStringLiteral("\n\nOpen in an editor, where Undo takes it back: %1.")
                .arg(count(inEditors, "file", "files"));
  }
  if (onDisk > 0) {
    text +=
        QStringLiteral("\n%1On disk, written at once; this cannot be undone: %2.")
            .arg(inEditors > 0 ? QString() : QStringLiteral("\n"), count(onDisk, "file", "files"));
  }
  return text;
}

void TfrmFindReplace::ReplaceSelectedFileOnly() {
  TNuMatchLineList* list = TFindResultsTree::ListOf(FTree->currentItem());
  if (!list) {
    return;
  }
  if (!AskYesNo(ReplaceQuestion({list}, list->FileNameOrUrl))) {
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
  if (FMatchFiles.Count() == 0) {
    return;
  }
  const bool folder = FRbFolder->isChecked();
  // The list of a running search grows while one reads it: what it holds is not "all".
  if (folder && FFolderRun && !FFolderRun->Done) {
    ShowError(
        QStringLiteral("The folder is still being searched; replace once the search has "
                       "finished."));
    return;
  }
  // Replacing starts new searches that change the list: work from its names.
  QList<TNuMatchLineList*> lists;
  QStringList names;
  for (int i = 0; i < FMatchFiles.Count(); ++i) {
    lists.append(FMatchFiles.Items(i));
    names.append(FMatchFiles.Items(i)->FileNameOrUrl);
  }
  QString where = folder ? QStringLiteral("the folder \"%1\"").arg(FEdtFolder->text())
                  : FRbOpenFiles->isChecked() ? QStringLiteral("all open files")
                                              : QStringLiteral("the current file");
  QString question = ReplaceQuestion(lists, where);
  if (folder && !FFolderUnsearched.isEmpty()) {
    question += QStringLiteral(
                    "\n\nThe search of the folder did not finish (%1): only the files listed "
                    "are replaced in; the files it did not reach are left as they are.")
                    .arg(FFolderUnsearched);
  }
  if (!AskYesNo(question)) {
    return;
  }
  auto pattern = ReplacePattern();
  if (!pattern) {
    return;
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

bool TfrmFindReplace::FindNext(const QByteArray& aText, int aFindStart, bool aBackward,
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
    const std::string_view text(aText.constData(), static_cast<std::size_t>(aText.size()));
    aMatchInfo = aBackward ? tesselo::FindPreviousInText(matcher, text, aFindStart)
                           : tesselo::FindNextInText(matcher, text, aFindStart);
  } catch (const tesselo::ESearchLimitError& e) {
    Show();
    ShowError(QString::fromUtf8(e.what()));
    return false;
  }
  return aMatchInfo.IsValid();
}
