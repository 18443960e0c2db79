/*
 * Claims the journal folders left behind by copies that stopped without saving, and asks about
 * each journaled document in turn. Restore opens the document's file, or a new page of its name,
 * and puts the journaled text in as unsaved changes. A journal is discarded once it is restored or
 * declined. If restoring fails, the journal is kept and an error names where it stays. If the
 * program starts quitting, the loop stops before the next question.
 */
#include "mainform/recovery_offer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

#include "core/files/path_utils.h"
#include "core/recovery/journal_folders.h"
#include "core/recovery/journal_record.h"
#include "editors/editor_factory.h"
#include "shell/crash_journal.h"
#include "shell/editor_interfaces.h"
#include "shell/message_boxes.h"
#include "shell/ts_app.h"

namespace {

// Closing the box in any way other than with Restore counts as Discard.
enum class TRecoveryAnswer { Restore, Discard };

TRecoveryAnswer AskAboutRecoveredDocument(const tesselo::TJournalRecord& aRecord) {
  const QString name = QString::fromStdString(aRecord.FileName);
  const QString when = QDateTime::fromMSecsSinceEpoch(aRecord.TakenAtMs)
                           .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
  QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(),
                  QStringLiteral("Tesselo stopped without saving \"%1\".\n\nIts unsaved text from "
                                 "%2 can be restored. Restore it?")
                      .arg(name, when),
                  QMessageBox::NoButton, MessageBoxOwner());
  // Enter chooses Restore; Escape, set below, chooses Discard.
  QPushButton* restore = box.addButton(QStringLiteral("&Restore"), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(QStringLiteral("&Discard"), QMessageBox::DestructiveRole);
  box.setDefaultButton(restore);
  box.setEscapeButton(discard);
  box.exec();
  // clickedButton can be another button or null, and both mean Discard.
  return box.clickedButton() == static_cast<QAbstractButton*>(restore) ? TRecoveryAnswer::Restore
                                                                       : TRecoveryAnswer::Discard;
}

// Opens the document (its file when that still exists, else a new page of that name) and puts
// the recovered text in as an unsaved change, which the user can undo back to the file.
bool RestoreDocument(ICodeEditors& aEditors, const tesselo::TJournalRecord& aRecord) {
  const QString name = QString::fromStdString(aRecord.FileName);
  const QString text =
      QString::fromUtf8(aRecord.Text.data(), static_cast<qsizetype>(aRecord.Text.size()));
  ICodeEditor* editor = nullptr;
  // Only a rooted path to an existing regular file is opened, and an editor already open on it is
  // reused. Anything else gets a new page that carries the name and remote address.
  if (tesselo::HasPathRoot(aRecord.FileName) && QFileInfo(name).isFile()) {
    editor = aEditors.GetCodeEditorByFileName(name, false);
    if (!editor) {
      editor = aEditors.OpenFile(name, false, true, nullptr);
    }
  } else {
    // A name with no known language gets a plain-text page.
    const TNuLangType lang = LangTypeOfFile(name);
    editor = aEditors.CreateNewFile(
        lang == TNuLangType::ltUndefined ? TNuLangType::ltPlainText : lang, {}, {}, name,
        QString::fromStdString(aRecord.RemoteUrl), false, lang == TNuLangType::ltHtml);
  }
  if (!editor) {
    return false;
  }
  // The journaled text replaces what the file holds.
  editor->SetEditorText(text, false);
  aEditors.ActivateCodeEditor(editor, true);
  return true;
}

}  // namespace

void OfferRecoveredDocuments(ICodeEditors& aEditors) {
  std::vector<tesselo::TClaimedJournalFolder> folders =
      tesselo::ClaimOrphanedJournalFolders(TCrashJournal::RootFolder().toStdString());
  for (tesselo::TClaimedJournalFolder& folder : folders) {
    const std::vector<tesselo::TOrphanedJournal> journals = folder.Journals();
    for (const tesselo::TOrphanedJournal& journal : journals) {
      // Checked before each question, so a quit during the dialogs leaves the unasked journals
      // untouched.
      if (TsApp().IsQuiting()) {
        return;  // the rest stays for the next start
      }
      if (AskAboutRecoveredDocument(journal.Record) == TRecoveryAnswer::Restore &&
          !RestoreDocument(aEditors, journal.Record)) {
        ShowErrorBox(QStringLiteral("The unsaved text of \"%1\" could not be restored; it stays "
                                    "in \"%2\".")
                         .arg(QString::fromStdString(journal.Record.FileName),
                              QString::fromStdString(journal.File)));
        // A failed restore is not discarded: the journal stays where the error message says.
        continue;
      }
      // Restored (the editor journals it again, in this copy's folder) or let go.
      folder.Discard(journal);
    }
  }
}
