#include "commands/app_commands.h"

#include <QDesktopServices>
#include <QHash>
#include <QInputDialog>
#include <QUrl>
#include <QWidget>

#include "commands/about_box.h"
#include "controls/floating_notice.h"
#include "core/editing/indent_style.h"
#include "core/settings/settings_lock.h"
#include "editors/html_format_commands.h"
#include "editors/light_mode_bar.h"
#include "files/file_dialogs.h"
#include "files/template_mgr.h"
#include "find/find_replace_entry.h"
#include "preview/web_preview_intf.h"
#include "shell/delay_queue.h"
#include "shell/editor_interfaces.h"
#include "shell/message_boxes.h"
#include "shell/page_types.h"
#include "shell/ts_app.h"

namespace {

constexpr int kNoticeWidth = 500;
constexpr int kNoticeHeight = 120;
constexpr int kNoticeMs = 3000;

ICodeEditors* Editors() {
  return TsApp().MainFormWindow() ? &TsApp().GetCodeEditorsMgr() : nullptr;
}

IMainForm* MainForm() {
  return TsApp().MainFormWindow() ? &TsApp().GetMainForm() : nullptr;
}

ICodeEditor* ActiveEditor() {
  ICodeEditors* editors = Editors();
  return editors ? editors->GetActiveCodeEditor() : nullptr;
}

IWebPreview* ActivePreview() {
  IMainForm* mainForm = MainForm();
  return mainForm ? mainForm->GetActiveWebPreview() : nullptr;
}

// A command that runs an operation of the active editor.
TAnonAction OnEditor(void (ICodeEditor::*aOperation)()) {
  return [aOperation](TNuCmd&) {
    if (ICodeEditor* editor = ActiveEditor()) {
      (editor->*aOperation)();
    }
    return QVariant();
  };
}

TAnonAction OnPreview(std::function<void(IWebPreview&)> aOperation) {
  return [aOperation = std::move(aOperation)](TNuCmd&) {
    if (IWebPreview* preview = ActivePreview()) {
      aOperation(*preview);
    }
    return QVariant();
  };
}

TAnonAction OnMainForm(void (IMainForm::*aOperation)()) {
  return [aOperation](TNuCmd&) {
    if (IMainForm* mainForm = MainForm()) {
      (mainForm->*aOperation)();
    }
    return QVariant();
  };
}

// The operation runs from the deferred queue, after the key or click that asked for it.
TAnonAction Deferred(const QString& aLabel, std::function<void()> aProc) {
  return [aLabel, aProc = std::move(aProc)](TNuCmd&) {
    PostDelayedProc(aProc, aLabel);
    return QVariant();
  };
}

// The indentation Format Source Code gives, kept in the settings: each file's own unless the
// user picks one.
void AskBeautifyIndent() {
  const std::pair<QString, std::int64_t> choices[] = {
      {QStringLiteral("As the file is indented"), 0}, {QStringLiteral("Tabs"), -1},
      {QStringLiteral("2 spaces"), 2},                {QStringLiteral("4 spaces"), 4},
      {QStringLiteral("8 spaces"), 8}};
  QStringList captions;
  int current = 0;
  const std::optional<tesselo::TIndentStyle> style =
      tesselo::IndentStyleOfSetting(TsApp().AppSettings());
  for (const auto& [caption, value] : choices) {
    const bool chosen = style ? (style->UseTabs ? value == -1 : value == style->Size) : value == 0;
    if (chosen) {
      current = static_cast<int>(captions.size());
    }
    captions << caption;
  }
  bool ok = false;
  const QString answer = QInputDialog::getItem(
      MessageBoxOwner(), QStringLiteral("Format Source Code"),
      QStringLiteral("Indent formatted code with:"), captions, current, false, &ok);
  if (!ok) {
    return;
  }
  const auto chosen = static_cast<std::size_t>(captions.indexOf(answer));
  try {
    TTsApp& app = TsApp();
    const tesselo::TSettingsLock lock(app.SettingsLockFileName().toStdString());
    app.AppSettings().ForceValue(tesselo::kKeyBeautifyIndent, choices[chosen].second);
  } catch (const std::exception& e) {
    ShowErrorBox(QStringLiteral("The indentation could not be kept in the settings: %1")
                     .arg(QString::fromUtf8(e.what())));
  }
}

TAnonAction NewFile(TNuLangType aLangType) {
  return [aLangType](TNuCmd&) {
    if (ICodeEditors* editors = Editors()) {
      editors->CreateNewFile(aLangType, QString(), TTemplateMgr::GetDefaultTemplateFile(aLangType),
                             QString(), QString(), false, true);
    }
    return QVariant();
  };
}

TAnonAction ViewInBrowser(bool (*aView)(const QString&), const QString& aBrowserName) {
  return OnPreview([aView, aBrowserName](IWebPreview& aPreview) {
    const QString url = aPreview.GetURL();
    if (!url.isEmpty() && !aView(url)) {
      TFloatingNotice::Show(
          QStringLiteral("%1 was not found on this computer.").arg(aBrowserName.toHtmlEscaped()),
          kNoticeWidth, kNoticeHeight, kNoticeMs);
    }
  });
}

QHash<QString, TAnonAction> BuildActions() {
  QHash<QString, TAnonAction> a;
  // File
  a[QStringLiteral("FileCloseTab")] = Deferred(QStringLiteral("FileCloseTab"), [] {
    if (IMainForm* mainForm = MainForm()) {
      mainForm->CloseActiveTab();
    }
  });
  a[QStringLiteral("FileNewTab")] = OnMainForm(&IMainForm::AddNewStartPageTab);
  a[QStringLiteral("FileCpyFilePath")] = OnMainForm(&IMainForm::CopyActiveFileFullPathToClipboard);
  a[QStringLiteral("FileShowInFileMgr")] =
      OnMainForm(&IMainForm::ShowActiveFileInBuiltinFileBrowser);
  a[QStringLiteral("FileShowInExplr")] = OnMainForm(&IMainForm::ShowActiveFileInWindowsExplorer);
  a[QStringLiteral("FileShowShellMenu")] = Deferred(QStringLiteral("FileShowShellMenu"), [] {
    if (IMainForm* mainForm = MainForm()) {
      mainForm->ShowShellContextMenuForActiveFile();
    }
  });
  a[QStringLiteral("FileSave")] = [](TNuCmd&) {
    ICodeEditor* editor = ActiveEditor();
    return editor ? QVariant(editor->Save(false)) : QVariant();
  };
  a[QStringLiteral("FileSaveAs")] = [](TNuCmd&) {
    ICodeEditor* editor = ActiveEditor();
    return editor ? QVariant(editor->SaveAsUsingDlg()) : QVariant();
  };
  a[QStringLiteral("ExitApp")] = Deferred(QStringLiteral("ExitApp"), [] {
    if (QWidget* window = TsApp().MainFormWindow()) {
      window->close();
    }
  });
  a[QStringLiteral("FileOpenFile")] = [](TNuCmd&) {
    ICodeEditors* editors = Editors();
    // In the folder of the file being edited; else where the window was last (at first, home).
    QString folder;
    if (ICodeEditor* editor = ActiveEditor(); editor && editor->IsLocalFile()) {
      folder = editor->GetFolderNameOnly();
    }
    QString file;
    // No filter: the window lists the files the program edits.
    if (editors && ShowOpenFileDialog(file, folder, QString())) {
      editors->OpenFile(file, false, true, nullptr);
    }
    return QVariant();
  };
  a[QStringLiteral("FileOpenFileStartPage")] = OnMainForm(&IMainForm::ShowOpenFileWindow);
  a[QStringLiteral("FileShowMRU")] = OnMainForm(&IMainForm::ShowRecentFilesWindow);
  // New
  a[QStringLiteral("NewHtmlFile")] = NewFile(TNuLangType::ltHtml);
  a[QStringLiteral("NewCssFile")] = NewFile(TNuLangType::ltCss);
  a[QStringLiteral("NewJsFile")] = NewFile(TNuLangType::ltJs);
  a[QStringLiteral("NewTxtFile")] = NewFile(TNuLangType::ltPlainText);
  // Find
  a[QStringLiteral("Find")] = [](TNuCmd&) {
    if (ActiveEditor()) {
      PostDelayedProc([] { ShowFindReplaceForm(); }, QStringLiteral("Find"));
    }
    return QVariant();
  };
  a[QStringLiteral("FindNext")] = [](TNuCmd&) {
    if (ActiveEditor()) {
      PostDelayedProc(
          [] {
            if (ICodeEditor* editor = ActiveEditor()) {
              FindNextMatch(*editor);
            }
          },
          QStringLiteral("FindNext"));
    }
    return QVariant();
  };
  // View
  a[QStringLiteral("ViewTogCurrCodeBlock")] = [](TNuCmd&) {
    if (ICodeEditor* editor = ActiveEditor()) {
      editor->ToggleLineFolding(-1);
    }
    return QVariant();
  };
  a[QStringLiteral("ViewTogAllCodeBlocks")] = OnEditor(&ICodeEditor::FoldUnfoldAll);
  a[QStringLiteral("ViewTogLeftNav")] = OnEditor(&ICodeEditor::ToggleNavPane);
  a[QStringLiteral("ViewTogWordWrap")] = [](TNuCmd&) {
    ICodeEditor* editor = ActiveEditor();
    return editor ? QVariant(editor->ToggleWordWrapping()) : QVariant();
  };
  a[QStringLiteral("ViewEvenLeftRightWin")] = OnMainForm(&IMainForm::EvenTwoPartsOfTheWindow);
  a[QStringLiteral("ViewScrollLineUp")] = OnEditor(&ICodeEditor::LineScrollUp);
  a[QStringLiteral("ViewScrollLineDown")] = OnEditor(&ICodeEditor::LineScrollDown);
  a[QStringLiteral("EdtrZoomIn")] = OnEditor(&ICodeEditor::ZoomIn);
  a[QStringLiteral("EdtrZoomOut")] = OnEditor(&ICodeEditor::ZoomOut);
  a[QStringLiteral("EdtrZoomDef")] = OnEditor(&ICodeEditor::ZoomDefault);
  a[QStringLiteral("EdtrTogMaxMode")] = OnEditor(&ICodeEditor::ToggleCodeEditorMaximizedMode);
  a[QStringLiteral("ViewLightModeSize")] = [](TNuCmd&) {
    AskLightModeFileBytes(MessageBoxOwner());
    return QVariant();
  };
  // Web Preview
#ifdef Q_OS_WIN
  a[QStringLiteral("ViewInIe")] = ViewInBrowser(&TTsApp::ViewWebPageInIE, QStringLiteral("Edge"));
#else
  a[QStringLiteral("ViewInIe")] =
      ViewInBrowser(&TTsApp::ViewWebPageInIE, QStringLiteral("A default web browser"));
#endif
  a[QStringLiteral("ViewInFF")] =
      ViewInBrowser(&TTsApp::ViewWebPageInFirefox, QStringLiteral("Firefox"));
  a[QStringLiteral("ViewInChrome")] =
      ViewInBrowser(&TTsApp::ViewWebPageInGoogleChrome, QStringLiteral("Google Chrome"));
  a[QStringLiteral("WebZoomIn")] = OnPreview([](IWebPreview& p) { p.ZoomInBy(0.5); });
  a[QStringLiteral("WebZoomOut")] = OnPreview([](IWebPreview& p) { p.ZoomInBy(-0.5); });
  a[QStringLiteral("WebZoomDef")] = OnPreview([](IWebPreview& p) { p.ZoomDefault(); });
  a[QStringLiteral("WebTogAppliedCss")] =
      OnPreview([](IWebPreview& p) { p.ToggleHtmlNodePropsPane(true); });
  a[QStringLiteral("WebTogMaxMode")] =
      OnPreview([](IWebPreview& p) { p.ToggleWebPreviewMaximizedMode(); });
  a[QStringLiteral("WebReload")] = OnPreview([](IWebPreview& p) { p.ReloadWebPage(); });
  a[QStringLiteral("WebTogInspMode")] = OnPreview([](IWebPreview& p) { p.ToggleInspectMode(); });
  // Delete
  a[QStringLiteral("DelLine")] = OnEditor(&ICodeEditor::DeleteLine);
  a[QStringLiteral("DelLeftWord")] = OnEditor(&ICodeEditor::DeleteLeftWord);
  a[QStringLiteral("DelRightWord")] = OnEditor(&ICodeEditor::DeleteRightWord);
  a[QStringLiteral("DelToLineStart")] = OnEditor(&ICodeEditor::DeleteLineToBegining);
  a[QStringLiteral("DelToLineEnd")] = OnEditor(&ICodeEditor::DeleteLineToEnd);
  // Edit
  a[QStringLiteral("InplaceEditNumColor")] = [](TNuCmd&) {
    ICodeEditor* editor = ActiveEditor();
    if (editor && !editor->ShowInplaceFloatingEditControl()) {
      TFloatingNotice::Show(QStringLiteral("Only number/colors can be edited inplace lively."),
                            kNoticeWidth, kNoticeHeight, kNoticeMs);
    }
    return QVariant();
  };
  a[QStringLiteral("EditShowCCList")] = [](TNuCmd&) {
    if (ActiveEditor()) {
      PostDelayedProc(
          [] {
            if (ICodeEditor* editor = ActiveEditor()) {
              editor->FocusEditor();
              editor->ShowCodeCompletionWindow(true);
            }
          },
          QStringLiteral("EditShowCCList"));
    }
    return QVariant();
  };
  a[QStringLiteral("EditFmtCode")] = OnEditor(&ICodeEditor::FormatSourceCode);
  a[QStringLiteral("EditFmtIndent")] = [](TNuCmd&) {
    AskBeautifyIndent();
    return QVariant();
  };
  a[QStringLiteral("EditUndo")] = OnEditor(&ICodeEditor::Undo);
  a[QStringLiteral("EditRedo")] = OnEditor(&ICodeEditor::Redo);
  a[QStringLiteral("EditCpy")] = OnEditor(&ICodeEditor::CopySelection);
  a[QStringLiteral("EditCut")] = OnEditor(&ICodeEditor::CutSelection);
  a[QStringLiteral("EditPaste")] = OnEditor(&ICodeEditor::PasteSelection);
  a[QStringLiteral("EditIndent")] = OnEditor(&ICodeEditor::Indent);
  a[QStringLiteral("EditOutdent")] = OnEditor(&ICodeEditor::Outdent);
  a[QStringLiteral("EditCutLine")] = OnEditor(&ICodeEditor::CutLine);
  a[QStringLiteral("EditCpyLine")] = OnEditor(&ICodeEditor::CopyLine);
  a[QStringLiteral("EditDupLine")] = OnEditor(&ICodeEditor::DuplicateLine);
  a[QStringLiteral("EditUpperCase")] = OnEditor(&ICodeEditor::ConvertSelToUpperCase);
  a[QStringLiteral("EditLowerCase")] = OnEditor(&ICodeEditor::ConvertSelToLowerCase);
  a[QStringLiteral("SelAll")] = OnEditor(&ICodeEditor::SelectAllText);
  // Select
  a[QStringLiteral("SelToLineVStart")] = OnEditor(&ICodeEditor::ExtendSelectionToDisplayLineStart);
  a[QStringLiteral("SelToLineVEnd")] = OnEditor(&ICodeEditor::ExtendSelectionToDisplayLineEnd);
  // Goto
  a[QStringLiteral("GotoLeftNav")] = OnEditor(&ICodeEditor::GotoNavPane);
  a[QStringLiteral("GotoFileAtCursor")] = OnEditor(&ICodeEditor::OpenFileAtCursor);
  a[QStringLiteral("GotoLinkedFilesList")] =
      OnPreview([](IWebPreview& p) { p.FocusLinkedFileList(); });
  a[QStringLiteral("GotoLine")] = OnEditor(&ICodeEditor::ShowGotoLineDlg);
  a[QStringLiteral("GotoLineVStart")] = OnEditor(&ICodeEditor::GotoCurrentDisplayLineStart);
  a[QStringLiteral("GotoLineVEnd")] = OnEditor(&ICodeEditor::GotoCurrentDisplayLineEnd);
  // HTML
  a[QStringLiteral("HtmlBold")] = [](TNuCmd&) { return QVariant(HtmlToggleBold(ActiveEditor())); };
  a[QStringLiteral("HtmlItalic")] = [](TNuCmd&) {
    return QVariant(HtmlToggleItalic(ActiveEditor()));
  };
  a[QStringLiteral("HtmlUnderline")] = [](TNuCmd&) {
    return QVariant(HtmlToggleUnderline(ActiveEditor()));
  };
  a[QStringLiteral("HtmlInsLink")] = [](TNuCmd&) {
    // The dialog says itself when there is neither a link nor selected text at the caret.
    if (auto* editor = dynamic_cast<IHtmlCodeEditor*>(ActiveEditor())) {
      editor->ShowInsertLinkDialog();
    }
    return QVariant();
  };
  // Help
  a[QStringLiteral("AboutApp")] = [](TNuCmd&) {
    ShowAboutBox(TsApp().MainFormWindow());
    return QVariant();
  };
  a[QStringLiteral("FeedbackViaWeb")] = [](TNuCmd&) {
    TTsApp::VisitFeedbackWebForm();
    return QVariant();
  };
  a[QStringLiteral("VisitWeb")] = [](TNuCmd&) {
    QDesktopServices::openUrl(QUrl(TTsApp::GetHomePageUrl()));
    return QVariant();
  };
  return a;
}

}  // namespace

TAnonAction AppCommandAction(const QString& aCmdName) {
  static const QHash<QString, TAnonAction> actions = BuildActions();
  return actions.value(aCmdName);
}
