// The tabs open at quit come back at the next start: each file in its order, the active one,
// the caret and the first line in view, the editor/preview split and whether the preview was
// shown. Only local files are remembered; a file that is gone by then is left out with a
// notice, never opened as an empty tab.
#include <QFileInfo>
#include <algorithm>
#include <exception>
#include <string>
#include <variant>

#include "controls/floating_notice.h"
#include "core/settings/app_settings.h"
#include "core/settings/open_tabs.h"
#include "editors/code_editor.h"
#include "editors/editor_frame.h"
#include "mainform/file_page_info.h"
#include "mainform/main_form.h"
#include "shell/ts_app.h"

namespace {

constexpr std::string_view kSessionSection = "Session";
constexpr std::string_view kOpenTabsKey = "OpenTabs";
constexpr std::string_view kReopenTabsKey = "ReopenTabs";

// A setting's text, or the empty string when it is missing or cannot be read.
std::string ReadSessionText(std::string_view aKey) {
  try {
    const tesselo::TDbValue value = TsApp().AppSettings().ReadValue(aKey, kSessionSection);
    if (const auto* text = std::get_if<std::string>(&value)) {
      return *text;
    }
  } catch (const std::exception& e) {
    qWarning("Reading the open tabs' setting %s: %s", std::string(aKey).c_str(), e.what());
  }
  return {};
}

bool ReopensTabs() {
  return ReadSessionText(kReopenTabsKey) != "0";
}

void WriteOpenTabsSetting(std::string aJson) {
  TsApp().PostSettingsWrite(QStringLiteral("the open tabs"),
                            [json = std::move(aJson)](tesselo::TMyAppSettings& aSettings) {
                              aSettings.ForceStringValue(kOpenTabsKey, json, kSessionSection);
                            });
}

}  // namespace

void TfrmMainCustom::RememberOpenTabs() {
  if (!FRemembersOpenTabs) {
    return;
  }
  tesselo::TOpenTabs tabs;
  if (ReopensTabs()) {
    const int active = GetActivePageIndex();
    for (int i = 0; i < GetPageCount(); ++i) {
      const TFilePageInfo* page = GetPageInfo(i);
      auto* editor = dynamic_cast<TfraBaseEditor*>(page->CodeEditor);
      // A remote page or a file never saved has no file on disk to come back from.
      if (!editor || !page->IsFileExisting()) {
        continue;
      }
      if (i == active) {
        tabs.Active = static_cast<int>(tabs.Tabs.size());
      }
      tabs.Tabs.push_back({QFileInfo(editor->GetFileName()).absoluteFilePath().toStdString(),
                           editor->GetCaretPos(),
                           editor->Editor()->Send(TnuCodeEditor::SCI_GETFIRSTVISIBLELINE),
                           static_cast<int>(page->SplitterState), page->HasWebPreview()});
    }
  }
  WriteOpenTabsSetting(tesselo::WriteOpenTabs(tabs));
}

void TfrmMainCustom::ReopenRememberedTabs() {
  if (!ReopensTabs()) {
    return;
  }
  const tesselo::TOpenTabs tabs = tesselo::ReadOpenTabs(ReadSessionText(kOpenTabsKey));
  QStringList missing;
  ICodeEditor* activeEditor = nullptr;
  for (std::size_t i = 0; i < tabs.Tabs.size(); ++i) {
    const tesselo::TOpenTab& tab = tabs.Tabs[i];
    const QString file = QString::fromStdString(tab.File);
    if (!QFileInfo(file).isFile()) {
      missing << file;
      continue;
    }
    ICodeEditor* editor = OpenFile(file, false, tab.Preview, nullptr);
    auto* frame = dynamic_cast<TfraBaseEditor*>(editor);
    if (!frame) {
      continue;  // not opened (the reason was said) or already open
    }
    const int caret =
        static_cast<int>(std::min<std::int64_t>(tab.Caret, frame->Editor()->CharCount()));
    frame->SetSelectionPos(caret, caret);
    frame->Editor()->Send(TnuCodeEditor::SCI_SETFIRSTVISIBLELINE,
                          static_cast<unsigned long>(tab.FirstLine));
    TFilePageInfo* page = GetPageInfoByCodeEditorInterface(editor);
    if (page && page->HasWebPreview() &&
        tab.Split <= static_cast<int>(TPageSplitterState::pssEditorMaximized)) {
      SetSplitStateBetweenCodeEditorAndPreview(page, static_cast<TPageSplitterState>(tab.Split));
    }
    if (static_cast<int>(i) == tabs.Active) {
      activeEditor = editor;
    }
  }
  if (activeEditor) {
    ActivateCodeEditor(activeEditor, true);
  }
  if (!missing.isEmpty()) {
    QStringList names;
    for (const QString& file : missing) {
      names << file.toHtmlEscaped();
    }
    TFloatingNotice::Show(
        QStringLiteral("Not reopened, as %1 no longer there:<br>%2")
            .arg(missing.size() == 1 ? QStringLiteral("it is") : QStringLiteral("they are"),
                 names.join(QStringLiteral("<br>"))),
        500, 120 + 16 * static_cast<int>(std::min<qsizetype>(missing.size(), 10)), 5000);
  }
}

void TfrmMainCustom::ToggleReopenTabsAtStart() {
  const bool reopen = !ReopensTabs();
  TsApp().PostSettingsWrite(
      QStringLiteral("whether tabs reopen at start"), [reopen](tesselo::TMyAppSettings& aSettings) {
        aSettings.ForceStringValue(kReopenTabsKey, reopen ? "1" : "0", kSessionSection);
      });
  TFloatingNotice::Show(reopen ? QStringLiteral("The open tabs will come back at the next start.")
                               : QStringLiteral("The next start will begin with the start page."),
                        400, 80, 3000);
}
