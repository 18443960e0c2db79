// The preview's console: the rows the page's scripts and the browser report, each with the place
// it names. A place in the page's own document is told in the lines of the page's editor: the
// browser counts the lines of the page copy it loaded, which differ from the editor's text, so
// the place goes through the element whose start tag comes before it (its id, as the page was
// loaded with it, is the editor's through the page id map) to where the editor has that tag now.
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QSplitter>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <algorithm>

#include "core/preview/console_log.h"
#include "core/preview/page_copy_lines.h"
#include "preview/app_scheme_handler.h"
#include "preview/page_scripts.h"
#include "preview/preview_console.h"
#include "preview/preview_page.h"
#include "preview/preview_sites.h"
#include "preview/web_preview_frame.h"
#include "shell/editor_interfaces.h"
#include "shell/ts_app.h"

using tesselo::TConsoleLevel;
using tesselo::TConsoleRow;

namespace {

// A page may hand over any text; a row keeps this much of it.
constexpr qsizetype kMaxRowText = 20000;

QString ScriptResource(const QString& aName) {
  QFile file(QStringLiteral(":/preview/scripts/") + aName);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The last part of an address's path, as a row names its file.
QString ShortName(const QUrl& aUrl) {
  const QString name = aUrl.fileName();
  return name.isEmpty() ? aUrl.toString(QUrl::RemoveQuery | QUrl::RemoveFragment) : name;
}

QUrl WithoutFragment(const QUrl& aUrl) {
  return aUrl.adjusted(QUrl::RemoveFragment);
}

}  // namespace

void TfraWebPreview::SetupConsole() {
  FConsole->OnRowClicked = [this](const TConsoleRow& aRow) { OpenConsoleRow(aRow); };
  FConsole->OnRunScript = [this](const QString& aScript) { RunConsoleScript(aScript); };
  FConsole->OnUnseenProblemsChanged = [this] { UpdateConsoleButton(); };
}

bool TfraWebPreview::IsConsoleVisible() const {
  return FConsole->isVisibleTo(const_cast<TfraWebPreview*>(this));
}

void TfraWebPreview::ToggleConsole() {
  if (IsConsoleVisible()) {
    FConsole->hide();
  } else {
    FConsole->show();
    const int total = FPageSplitter->height();
    if (FConsole->height() < 60 && total > 0) {
      const int console = std::max(120, total / 3);
      FPageSplitter->setSizes({std::max(0, total - console), console});
    }
    FConsole->ShowWaitingRows();
    FConsole->ScriptLine()->setFocus();
  }
  UpdateConsoleButton();
}

void TfraWebPreview::UpdateConsoleButton() {
  const bool shown = IsConsoleVisible();
  FBtnConsole->setChecked(shown);
  const int problems = shown ? 0 : FConsole->UnseenProblems();
  FBtnConsole->setText(problems > 0 ? QStringLiteral("Console (%1)").arg(problems)
                                    : QStringLiteral("Console"));
  FBtnConsole->setAccessibleName(
      problems > 0 ? QStringLiteral("Console, %1 new errors and warnings").arg(problems)
                   : QStringLiteral("Console"));
}

int TfraWebPreview::EditorLineOfPagePlace(int aLine, int aColumn) const {
  auto* editor = dynamic_cast<IHtmlCodeEditor*>(FSourceHtmlCodeEditor);
  if (!editor || !FLoadedCopy) {
    return -1;
  }
  if (!FLoadedCopyLines) {
    // The lines view the copy, which the same holder keeps alive.
    auto copy = FLoadedCopy;
    FLoadedCopyLines = std::shared_ptr<const tesselo::TPageCopyLines>(
        new tesselo::TPageCopyLines(*copy),
        [copy](const tesselo::TPageCopyLines* aLines) { delete aLines; });
  }
  const std::optional<tesselo::TCopyPlace> place = FLoadedCopyLines->PlaceOf(aLine, aColumn);
  int first = 0;
  int last = 0;
  if (!place || !editor->GetHtmlNodeTagLines(NodeIdOf(place->PageId), first, last)) {
    return -1;
  }
  return tesselo::SourceLineOf(*place, first, last);
}

TConsoleRow TfraWebPreview::ConsoleRowAt(const QString& aUrl, int aLine, int aColumn) const {
  TConsoleRow row;
  if (aUrl.isEmpty()) {
    return row;
  }
  const QUrl url(aUrl);
  const QString lineText = aLine > 0 ? QStringLiteral(":%1").arg(aLine) : QString();
  row.Where = QString(ShortName(url) + lineText).toStdString();
  // A remote page's rows name their places and open nothing: its addresses are not the user's
  // files.
  if (!IsPreviewingLocalPage() || url.scheme() != AppSchemeName() || aLine <= 0) {
    return row;
  }
  if (WithoutFragment(url) == WithoutFragment(FPage->url())) {
    const int line = EditorLineOfPagePlace(aLine, aColumn);
    if (line >= 0) {
      const QString name = FSourceHtmlCodeEditor->GetFileName().isEmpty()
                               ? ShortName(url)
                               : QFileInfo(FSourceHtmlCodeEditor->GetFileName()).fileName();
      row.Where = QStringLiteral("%1:%2").arg(name).arg(line + 1).toStdString();
      row.Line = line;
    }
    return row;
  }
  // A file of the page's site: the scheme serves nothing outside the site, nor does this.
  const QString file = TPreviewSites::Inst().LocalFileForUrl(url);
  if (!file.isEmpty()) {
    row.File = file.toStdString();
    row.Line = aLine - 1;
  }
  return row;
}

void TfraWebPreview::OnConsoleRows(const QString& aRowsJson, int aDropped) {
  if (FExiting) {
    return;
  }
  const QJsonArray rows = QJsonDocument::fromJson(aRowsJson.toUtf8()).array();
  for (const QJsonValue& value : rows) {
    const QJsonObject item = value.toObject();
    if (const QString resource = item.value(QStringLiteral("resource")).toString();
        !resource.isEmpty()) {
      FConsole->AddRow(FailedLoadRow(resource));
      continue;
    }
    TConsoleRow row = ConsoleRowAt(item.value(QStringLiteral("url")).toString(),
                                   item.value(QStringLiteral("line")).toInt(),
                                   item.value(QStringLiteral("column")).toInt());
    row.Level =
        tesselo::ConsoleLevelOfName(item.value(QStringLiteral("level")).toString().toStdString());
    if (row.Level == TConsoleLevel::Result) {
      row.Level = TConsoleLevel::Log;  // only the program's own script line gives results
    }
    row.Text = item.value(QStringLiteral("text")).toString().left(kMaxRowText).toStdString();
    FConsole->AddRow(std::move(row));
  }
  FConsole->NoteDropped(static_cast<std::size_t>(std::max(0, aDropped)));
}

TConsoleRow TfraWebPreview::FailedLoadRow(const QString& aUrl) const {
  const QUrl url(aUrl);
  // The page learns only that the load failed; the program's scheme knows why it refused one.
  QString reason = TAppSchemeHandler::RefusalOf(url);
  if (reason.isEmpty()) {
    reason = QStringLiteral("it could not be loaded");
  }
  TConsoleRow row;
  row.Level = TConsoleLevel::Error;
  row.Text = QStringLiteral("Failed to load %1 (%2)")
                 .arg(url.toString(QUrl::RemoveUserInfo), reason)
                 .left(kMaxRowText)
                 .toStdString();
  row.Where = ShortName(url).toStdString();
  return row;
}

void TfraWebPreview::OpenConsoleRow(const TConsoleRow& aRow) {
  if (aRow.Line < 0 || FExiting) {
    return;
  }
  ICodeEditor* editor = nullptr;
  if (aRow.File.empty()) {
    editor = FSourceHtmlCodeEditor;
    if (auto* editors = dynamic_cast<ICodeEditors*>(TsApp().MainFormWindow()); editors && editor) {
      editors->ActivateCodeEditor(editor, true);
    }
  } else if (auto* mainForm = dynamic_cast<IMainForm*>(TsApp().MainFormWindow())) {
    const QString file = QString::fromStdString(aRow.File);
    editor = mainForm->OpenLinkedFileInEditor(file, QUrl::fromLocalFile(file).toString());
  }
  if (!editor || aRow.Line >= editor->GetLineCount()) {
    return;
  }
  const QString line = editor->GetEditorText().section(QLatin1Char('\n'), aRow.Line, aRow.Line);
  QString shown = line;
  if (shown.endsWith(QLatin1Char('\r'))) {
    shown.chop(1);
  }
  editor->SelectLine(aRow.Line, 0, static_cast<int>(shown.toUtf8().size()), true);
  editor->FocusEditor();
}

void TfraWebPreview::RunConsoleScript(const QString& aScript) {
  TConsoleRow echo;
  echo.Level = TConsoleLevel::Result;
  echo.Text = QString(QStringLiteral("> ") + aScript).left(kMaxRowText).toStdString();
  FConsole->AddRow(std::move(echo));
  // The page's own world: the script sees the page's globals and nothing of the program's.
  // The value is read there too, as the console shows values.
  const QString script =
      QStringLiteral("(function() {\n") + ScriptResource(QStringLiteral("console_preview.js")) +
      QStringLiteral(
          "\ntry { return {ok: true, text: lumeConsolePreview((0, eval)(%1), false)}; }"
          " catch (e) { return {ok: false, text: lumeConsolePreview(e instanceof Error && e.stack"
          " ? e.stack : e, true)}; }\n})()")
          .arg(JsStringLiteral(aScript));
  QPointer<TfraWebPreview> self(this);
  FPage->runJavaScript(script, QWebEngineScript::MainWorld, [self](const QVariant& aResult) {
    if (!self || self->FExiting) {
      return;
    }
    const QVariantMap result = aResult.toMap();
    TConsoleRow row;
    const bool ok = result.value(QStringLiteral("ok")).toBool();
    row.Level = ok ? TConsoleLevel::Result : TConsoleLevel::Error;
    const QString text = result.value(QStringLiteral("text")).toString();
    row.Text =
        (ok ? text : QString(QStringLiteral("Uncaught ") + text)).left(kMaxRowText).toStdString();
    if (result.isEmpty()) {
      row.Text = "(the page gave no answer)";
    }
    self->FConsole->AddRow(std::move(row));
    self->FConsole->ShowWaitingRows();
  });
}
