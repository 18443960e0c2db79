/*
 * Maps command names to actions that act on whichever editor, web preview or main window is active
 * at the moment the command runs. BuildActions fills one hash on the first call to
 * AppCommandAction, from hand-written entries plus one entry per row of the editing-component
 * message table. Every action looks its target up again through TsApp and, when there is no main
 * window or no fitting target, does nothing and returns an empty QVariant. Some actions post their
 * work to the deferred queue, so it runs after the event that asked for it has been handled.
 */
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
#include "editors/code_editor.h"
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

// Null whenever MainFormWindow() is null; every lookup below goes through this, so a command run
// with no main window does nothing.
ICodeEditors* Editors() {
  return TsApp().MainFormWindow() ? &TsApp().GetCodeEditorsMgr() : nullptr;
}

IMainForm* MainForm() {
  return TsApp().MainFormWindow() ? &TsApp().GetMainForm() : nullptr;
}

// No main window and no active editor both give null.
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
  // The member pointer is captured; the editor is looked up at each run, not when the action is
  // built.
  return [aOperation](TNuCmd&) {
    if (ICodeEditor* editor = ActiveEditor()) {
      (editor->*aOperation)();
    }
    return QVariant();
  };
}

// A command for the active editor when it is of the kind the command needs.
template <class TKind>
TAnonAction OnEditorOf(std::function<void(TKind&)> aOperation) {
  return [aOperation = std::move(aOperation)](TNuCmd&) {
    // dynamic_cast gives null when the active editor does not implement TKind, so the operation is
    // skipped for other kinds of editor.
    if (auto* editor = dynamic_cast<TKind*>(ActiveEditor())) {
      aOperation(*editor);
    }
    return QVariant();
  };
}

// The commands that are the editing component's own: its message and the message's argument.
struct TEditingCmd {
  // The command name AppCommandAction is asked for.
  const char* Name;
  // The editing-component message sent through RunEditingCommand.
  unsigned int Message;
  // The argument sent with the message; 0 for the messages that take none.
  unsigned long Param;
};

using E = TnuCodeEditor;
// Each row becomes an action in BuildActions that sends Message with Param to the active editor
// when it is an IEditingCommandTarget.
constexpr TEditingCmd kEditingCmds[] = {
    // View
    {"ViewTogAllCodeBlocks", E::SCI_FOLDALL, E::SC_FOLDACTION_TOGGLE},
    {"ViewScrollLineUp", E::SCI_LINESCROLLUP, 0},
    {"ViewScrollLineDown", E::SCI_LINESCROLLDOWN, 0},
    {"EdtrZoomIn", E::SCI_ZOOMIN, 0},
    {"EdtrZoomOut", E::SCI_ZOOMOUT, 0},
    {"EdtrZoomDef", E::SCI_SETZOOM, 1},  // one point above the component's normal size
    // Delete
    {"DelLine", E::SCI_LINEDELETE, 0},
    {"DelLeftWord", E::SCI_DELWORDLEFT, 0},
    {"DelRightWord", E::SCI_DELWORDRIGHT, 0},
    {"DelToLineStart", E::SCI_DELLINELEFT, 0},
    {"DelToLineEnd", E::SCI_DELLINERIGHT, 0},
    // Edit
    {"EditUndo", E::SCI_UNDO, 0},
    {"EditRedo", E::SCI_REDO, 0},
    {"EditCpy", E::SCI_COPY, 0},
    {"EditCut", E::SCI_CUT, 0},
    {"EditPaste", E::SCI_PASTE, 0},
    {"EditIndent", E::SCI_TAB, 0},
    {"EditOutdent", E::SCI_BACKTAB, 0},
    {"EditCutLine", E::SCI_LINECUT, 0},
    {"EditCpyLine", E::SCI_LINECOPY, 0},
    {"EditDupLine", E::SCI_LINEDUPLICATE, 0},
    {"EditUpperCase", E::SCI_UPPERCASE, 0},
    {"EditLowerCase", E::SCI_LOWERCASE, 0},
    {"SelAll", E::SCI_SELECTALL, 0},
    // Select
    {"SelToLineVStart", E::SCI_HOMEDISPLAYEXTEND, 0},
    {"SelToLineVEnd", E::SCI_LINEENDDISPLAYEXTEND, 0},
    // Goto
    {"GotoLineVStart", E::SCI_HOMEDISPLAY, 0},
    {"GotoLineVEnd", E::SCI_LINEENDDISPLAY, 0},
};

// Like OnEditor but for the active web preview; it takes any callable, so lambdas can pass
// arguments such as a zoom step.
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
  // The action returns an empty QVariant at once, so its caller never sees the operation's
  // outcome; the label goes to the queue with the proc.
  return [aLabel, aProc = std::move(aProc)](TNuCmd&) {
    PostDelayedProc(aProc, aLabel);
    return QVariant();
  };
}

// The indentation Format Source Code gives, kept in the settings: each file's own unless the
// user picks one.
void AskBeautifyIndent() {
  // The second value is what the settings keep: 0 follows each file, -1 means tabs, any other
  // number is a count of spaces.
  const std::pair<QString, std::int64_t> choices[] = {
      {QStringLiteral("As the file is indented"), 0},
      {QStringLiteral("Tabs"), -1},
      {QStringLiteral("2 spaces"), 2},
      {QStringLiteral("4 spaces"), 4},
      {QStringLiteral("8 spaces"), 8}};
  QStringList captions;
  int current = 0;
  const std::optional<tesselo::TIndentStyle> style =
      tesselo::IndentStyleOfSetting(TsApp().AppSettings());
  for (const auto& [caption, value] : choices) {
    // Preselects the entry matching the stored style: tabs match -1, spaces match their size, no
    // setting matches 0. A stored size of 3 matches no entry, so current stays 0 and the first
    // choice is shown.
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
  // The list is not editable, so an accepted answer is one of the captions and its index is in
  // range for choices.
  const auto chosen = static_cast<std::size_t>(captions.indexOf(answer));
  try {
    TTsApp& app = TsApp();
    // The lock is held while the value is written and released on leaving the try block; any
    // std::exception from locking or writing is shown to the user instead of escaping the command.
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
      // The new file is seeded from the default template for that language.
      editors->CreateNewFile(aLangType, QString(), TTemplateMgr::GetDefaultTemplateFile(aLangType),
                             QString(), QString(), false, true);
    }
    return QVariant();
  };
}

TAnonAction ViewInBrowser(bool (*aView)(const QString&), const QString& aBrowserName) {
  return OnPreview([aView, aBrowserName](IWebPreview& aPreview) {
    const QString url = aPreview.GetURL();
    // An empty URL means there is nothing to show and gives no notice; only a false return from
    // the browser function shows one.
    if (!url.isEmpty() && !aView(url)) {
      TFloatingNotice::Show(
          QStringLiteral("%1 was not found on this computer.").arg(aBrowserName.toHtmlEscaped()),
          kNoticeWidth, kNoticeHeight, kNoticeMs);
    }
  });
}

// One name maps to one action; a later assignment to a name already set replaces the earlier
// action.
QHash<QString, TAnonAction> BuildActions() {
  QHash<QString, TAnonAction> a;
  // File
  a[QStringLiteral("FileCloseTab")] = Deferred(QStringLiteral("FileCloseTab"), [] {
    // Looked up again when the queued proc runs, since the window may be gone by then.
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
  // An invalid QVariant means no editor; otherwise it carries what Save returned.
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
  a[QStringLiteral("FileTogReopenTabs")] = OnMainForm(&IMainForm::ToggleReopenTabsAtStart);
  // New
  a[QStringLiteral("NewHtmlFile")] = NewFile(TNuLangType::ltHtml);
  a[QStringLiteral("NewCssFile")] = NewFile(TNuLangType::ltCss);
  a[QStringLiteral("NewJsFile")] = NewFile(TNuLangType::ltJs);
  a[QStringLiteral("NewTxtFile")] = NewFile(TNuLangType::ltPlainText);
  // Find
  a[QStringLiteral("Find")] = [](TNuCmd&) {
    // Checked now so nothing is queued without an editor, and checked again inside the proc, since
    // the active editor may change before it runs.
    if (ActiveEditor()) {
      PostDelayedProc([] { ShowFindReplaceForm(ActiveEditor()); }, QStringLiteral("Find"));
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
  a[QStringLiteral("FindPrevious")] = [](TNuCmd&) {
    if (ActiveEditor()) {
      PostDelayedProc(
          [] {
            if (ICodeEditor* editor = ActiveEditor()) {
              FindPreviousMatch(*editor);
            }
          },
          QStringLiteral("FindPrevious"));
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
  a[QStringLiteral("ViewTogLeftNav")] = OnEditor(&ICodeEditor::ToggleNavPane);
  a[QStringLiteral("ViewTogWordWrap")] = [](TNuCmd&) {
    ICodeEditor* editor = ActiveEditor();
    return editor ? QVariant(editor->ToggleWordWrapping()) : QVariant();
  };
  a[QStringLiteral("ViewEvenLeftRightWin")] = OnMainForm(&IMainForm::EvenTwoPartsOfTheWindow);
  a[QStringLiteral("EdtrTogMaxMode")] = OnEditor(&ICodeEditor::ToggleCodeEditorMaximizedMode);
  a[QStringLiteral("ViewLightModeSize")] = [](TNuCmd&) {
    AskLightModeFileBytes(MessageBoxOwner());
    return QVariant();
  };
  // Web Preview
#ifdef Q_OS_WIN
  a[QStringLiteral("ViewInIe")] = ViewInBrowser(&TTsApp::ViewWebPageInIE, QStringLiteral("Edge"));
#else
  // Only the notice text differs by platform; ViewWebPageInIE runs everywhere.
  a[QStringLiteral("ViewInIe")] =
      ViewInBrowser(&TTsApp::ViewWebPageInIE, QStringLiteral("A default web browser"));
#endif
  a[QStringLiteral("ViewInFF")] =
      ViewInBrowser(&TTsApp::ViewWebPageInFirefox, QStringLiteral("Firefox"));
  a[QStringLiteral("ViewInChrome")] =
      ViewInBrowser(&TTsApp::ViewWebPageInGoogleChrome, QStringLiteral("Google Chrome"));
  // Zoom moves in steps of 0.5 either way.
  a[QStringLiteral("WebZoomIn")] = OnPreview([](IWebPreview& p) { p.ZoomInBy(0.5); });
  a[QStringLiteral("WebZoomOut")] = OnPreview([](IWebPreview& p) { p.ZoomInBy(-0.5); });
  a[QStringLiteral("WebZoomDef")] = OnPreview([](IWebPreview& p) { p.ZoomDefault(); });
  a[QStringLiteral("WebTogAppliedCss")] =
      OnPreview([](IWebPreview& p) { p.ToggleHtmlNodePropsPane(true); });
  a[QStringLiteral("WebTogMaxMode")] =
      OnPreview([](IWebPreview& p) { p.ToggleWebPreviewMaximizedMode(); });
  a[QStringLiteral("WebReload")] = OnPreview([](IWebPreview& p) { p.ReloadWebPage(); });
  a[QStringLiteral("WebTogInspMode")] = OnPreview([](IWebPreview& p) { p.ToggleInspectMode(); });
  a[QStringLiteral("WebTogConsole")] = OnPreview([](IWebPreview& p) { p.ToggleConsole(); });
  // Edit
  a[QStringLiteral("InplaceEditNumColor")] = [](TNuCmd&) {
    ICodeEditor* editor = ActiveEditor();
    // A false return brings up the notice; with no editor nothing is shown.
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
              // Focus comes first so the completion window opens in the editor that has the
              // keyboard.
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
  // Goto
  a[QStringLiteral("GotoLeftNav")] = OnEditor(&ICodeEditor::GotoNavPane);
  a[QStringLiteral("GotoFileAtCursor")] = OnEditor(&ICodeEditor::OpenFileAtCursor);
  a[QStringLiteral("GotoLinkedFilesList")] =
      OnPreview([](IWebPreview& p) { p.FocusLinkedFileList(); });
  a[QStringLiteral("GotoLine")] = OnEditor(&ICodeEditor::ShowGotoLineDlg);
  // HTML
  a[QStringLiteral("HtmlBold")] = [](TNuCmd&) { return QVariant(HtmlToggleBold(ActiveEditor())); };
  a[QStringLiteral("HtmlItalic")] = [](TNuCmd&) {
    return QVariant(HtmlToggleItalic(ActiveEditor()));
  };
  a[QStringLiteral("HtmlUnderline")] = [](TNuCmd&) {
    return QVariant(HtmlToggleUnderline(ActiveEditor()));
  };
  // The dialog says itself when there is neither a link nor selected text at the caret.
  a[QStringLiteral("HtmlInsLink")] =
      OnEditorOf<IHtmlCodeEditor>([](IHtmlCodeEditor& aEditor) { aEditor.ShowInsertLinkDialog(); });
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
  // This loop runs last, so a table row with the same name as a hand-written entry would replace
  // it.
  for (const TEditingCmd& cmd : kEditingCmds) {
    a[QLatin1String(cmd.Name)] =
        OnEditorOf<IEditingCommandTarget>([cmd](IEditingCommandTarget& aTarget) {
          // The row is captured by value, so each action keeps its own message and argument.
          aTarget.RunEditingCommand(cmd.Message, cmd.Param);
        });
  }
  return a;
}

}  // namespace

TAnonAction AppCommandAction(const QString& aCmdName) {
  // Built on the first call and reused afterwards; value() gives a default-constructed TAnonAction
  // for a name not in the hash.
  static const QHash<QString, TAnonAction> actions = BuildActions();
  return actions.value(aCmdName);
}
