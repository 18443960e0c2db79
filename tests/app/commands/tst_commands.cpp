#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>
#include <QWebEngineView>

#include "commands/app_main_menu.h"
#include "commands/app_main_menu_data.h"
#include "commands/searchable_menu.h"
#include "controls/floating_notice.h"
#include "core/commands/command_table.h"
#include "core/settings/app_settings.h"
#include "editors/code_editor.h"
#include "editors/editor_frame.h"
#include "files/file_browser.h"
#include "files/folder_path_bar.h"
#include "files/get_open_file_name.h"
#include "find/find_replace_form.h"
#include "mainform/file_page_info.h"
#include "mainform/main_form.h"
#include "preview/web_preview_intf.h"
#include "shell/css_info_item.h"
#include "shell/ts_app.h"
#include "support/box_answer.h"
#include "support/main_window_fixture.h"
#include "support/remote_file_window.h"
#include "support/test_files.h"
#include "support/test_main.h"

namespace {

constexpr int kMarkupRole = Qt::UserRole + 1;
// A block whose first line opens a fold, with "one" to select on it.
constexpr char kKeysText[] = "<div><p>one</p>\n<p>two</p>\n</div>\n";

}  // namespace

// The commands, their keys and the searchable menu, driven through the real main window.
class TstCommands : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void init() {
    ShowTestMainWindow(FWindow);
    QVERIFY(QTest::qWaitForWindowActive(FWindow.get()));
    QVERIFY(TdmAppMainMenuDataProvider::Inst());
  }
  void cleanup() { CloseTestMainWindow(FWindow); }

  void theCommandListHoldsTheWholeTableWithWorkingKeys() {
    TdmAppMainMenuDataProvider* commands = TdmAppMainMenuDataProvider::Inst();
    QCOMPARE(commands->CmdList().Count(), static_cast<int>(tesselo::AppCommandTable().size()));
    QCOMPARE(TsApp().GetCmdList(), &commands->CmdList());
    const QStringList sortedCategories = {
        QStringLiteral("Delete"), QStringLiteral("Edit"),       QStringLiteral("File"),
        QStringLiteral("Find"),   QStringLiteral("Goto"),       QStringLiteral("Help"),
        QStringLiteral("HTML"),   QStringLiteral("New"),        QStringLiteral("Select"),
        QStringLiteral("View"),   QStringLiteral("Web Preview")};
    QCOMPARE(commands->CatNames(), sortedCategories);
    int withKeys = 0;
    for (int i = 0; i < commands->CmdList().Count(); ++i) {
      const TNuCmd* cmd = commands->CmdList().At(i);
      if (cmd->ShortCut() == 0) {
        continue;
      }
      ++withKeys;
      const QKeyCombination key = QKeyCombination::fromCombined(cmd->ShortCut());
      QCOMPARE(commands->GetMenuItemByShortcut(key.key(), key.keyboardModifiers()), cmd);
    }
    QVERIFY(withKeys > 40);
    const TNuCmd* save = commands->CmdList().GetCmdByName(QStringLiteral("FileSave"));
    QCOMPARE(save->GetShortCutText(), QStringLiteral("Ctrl + S"));
    QCOMPARE(commands->CmdList().GetCmdByName(QStringLiteral("WebZoomIn"))->GetShortCutText(),
             QStringLiteral("Ctrl + Shift + Num +"));
    QCOMPARE(commands->CmdList().GetCmdByName(QStringLiteral("EditUndo"))->GetShortCutText(),
             QStringLiteral("Ctrl + Z"));
  }

  void ctrlSSavesTheActiveFileButNotBehindAModalWindow() {
    const QString file = WriteFile(FDir, QStringLiteral("keys.txt"), "text");
    TfraBaseEditor* editor = OpenAndFocus(file);
    editor->Editor()->SendScintilla(TnuCodeEditor::SCI_INSERTTEXT, 0UL, "more ");

    // A modal window is up: the key belongs to it.
    QDialog dialog(FWindow.get());
    dialog.setModal(true);
    dialog.show();
    QTRY_COMPARE(QApplication::activeModalWidget(), &dialog);
    QTest::keyClick(&dialog, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(ReadFile(file), QByteArray("text"));
    dialog.close();

    editor->FocusEditor();
    QTRY_VERIFY(QApplication::focusWidget() == editor->Editor());
    Press(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(ReadFile(file), QByteArray("more text"));
    QVERIFY(!editor->GetIsModified());
  }

  // Ctrl+O opens where the file being edited is, lists the files the program edits, and opens a
  // file whose name is typed.
  void ctrlOListsTheEditableFilesBesideTheActiveFile() {
    QTemporaryDir dir;
    for (const char* name : {"a.html", "b.css", "c.js", "d.txt", "e.png"}) {
      WriteFile(dir, QString::fromLatin1(name), "x");
    }
    QVERIFY(FWindow->OpenFile(dir.filePath(QStringLiteral("a.html")), false, false, nullptr));
    QStringList listed;
    QString folder;
    QTimer::singleShot(0, [&] {
      TfrmGetOpenFileName* window = nullptr;
      if (!QTest::qWaitFor([&] {
            window = qobject_cast<TfrmGetOpenFileName*>(QApplication::activeModalWidget());
            return window != nullptr;
          })) {
        return;
      }
      TfraFileBrowser* browser = window->Frame()->FileBrowser();
      QTreeView* list = browser->ShellList();
      if (!QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) >= 4; })) {
        window->reject();
        return;
      }
      QTest::qWait(100);  // the model has no more rows to come
      folder = browser->GetCurrentFolder();
      for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
        listed << list->model()->index(row, 0, list->rootIndex()).data().toString();
      }
      browser->PathBar()->pathChanged(QStringLiteral("c.js"));
    });
    TsApp().ExecCmd(QStringLiteral("FileOpenFile"));
    QCOMPARE(folder, dir.path());
    listed.sort();
    QCOMPARE(listed, (QStringList{QStringLiteral("a.html"), QStringLiteral("b.css"),
                                  QStringLiteral("c.js"), QStringLiteral("d.txt")}));
    QTRY_VERIFY(FWindow->GetActiveCodeEditor() && FWindow->GetActiveCodeEditor()->GetFileName() ==
                                                      dir.filePath(QStringLiteral("c.js")));
  }

  void ctrlWOnAModifiedTabAsksFirst() {
    const QString file = WriteFile(FDir, QStringLiteral("close.txt"), "text");
    TfraBaseEditor* editor = OpenAndFocus(file);
    editor->Editor()->SendScintilla(TnuCodeEditor::SCI_INSERTTEXT, 0UL, "x");
    QString asked;
    AnswerNextBox(&asked, QStringLiteral("Cancel"));
    Press(Qt::Key_W, Qt::ControlModifier);
    QTRY_VERIFY(asked.contains(QStringLiteral("do you want to save it?")));
    QCOMPARE(FWindow->GetActiveCodeEditor(), editor);  // still open

    asked.clear();
    AnswerNextBox(&asked, QStringLiteral("No"));
    FWindow->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FWindow.get()));
    editor->FocusEditor();
    QTRY_VERIFY(QApplication::focusWidget() == editor->Editor());
    Press(Qt::Key_W, Qt::ControlModifier);
    QTRY_VERIFY(FWindow->GetActivePageInfo() && FWindow->GetActivePageInfo()->IsStartPage());
    QVERIFY(!asked.isEmpty());
    QCOMPARE(ReadFile(file), QByteArray("text"));  // not saved
  }

  void f10OpensTheMenuWhereSaveFindsSaveFileInBoldAndEnterRunsIt() {
    const QString file = WriteFile(FDir, QStringLiteral("menu.txt"), "text");
    TfraBaseEditor* editor = OpenAndFocus(file);
    editor->Editor()->SendScintilla(TnuCodeEditor::SCI_INSERTTEXT, 0UL, "saved ");

    Press(Qt::Key_F10, Qt::NoModifier);
    QTRY_VERIFY(TfrmAppMainMenu::IsVisible());
    TfrmAppMainMenu* menu = TfrmAppMainMenu::Inst();
    TfraSearchableMenu* frame = menu->MenuFrame();
    QTRY_VERIFY(frame->SearchBox()->hasFocus());
    QTest::keyClicks(frame->SearchBox(), QStringLiteral("save"));
    QTRY_COMPARE(frame->CurrMenuCatName(), TdmAppMainMenuDataProvider::kSearchCatName);
    QTRY_COMPARE(frame->ItemList()->topLevelItemCount(), 2);
    QTreeWidgetItem* first = frame->ItemList()->topLevelItem(0);
    QCOMPARE(first->text(0), QStringLiteral("Save As..."));
    QCOMPARE(frame->ItemList()->topLevelItem(1)->data(0, kMarkupRole).toString(),
             QStringLiteral("<b>Save</b> File"));
    QCOMPARE(first->text(1), QStringLiteral("Ctrl + Alt + S"));

    // Down to the list, down to "Save File", Enter: the menu goes and the file is saved.
    QTest::keyClick(frame->SearchBox(), Qt::Key_Down);
    QTRY_VERIFY(frame->ItemList()->hasFocus());
    QTest::keyClick(frame->ItemList(), Qt::Key_Down);
    QCOMPARE(frame->ItemList()->currentItem()->text(0), QStringLiteral("Save File"));
    QTest::keyClick(frame->ItemList(), Qt::Key_Return);
    QVERIFY(!TfrmAppMainMenu::IsVisible());
    QCOMPARE(ReadFile(file), QByteArray("saved text"));

    // F10 twice: open, then closed again with the window back in charge.
    QTRY_COMPARE(QApplication::activeWindow(), FWindow.get());
    Press(Qt::Key_F10, Qt::NoModifier);
    QTRY_VERIFY(TfrmAppMainMenu::IsVisible());
    QTRY_VERIFY(frame->SearchBox()->hasFocus());
    Press(Qt::Key_F10, Qt::NoModifier);
    QTRY_VERIFY(!TfrmAppMainMenu::IsVisible());
    QTRY_COMPARE(QApplication::activeWindow(), FWindow.get());

    // A click anywhere outside the menu hides it.
    Press(Qt::Key_F10, Qt::NoModifier);
    QTRY_VERIFY(TfrmAppMainMenu::IsVisible());
    QTest::mouseClick(editor->Editor()->viewport(), Qt::LeftButton);
    QTRY_VERIFY(!TfrmAppMainMenu::IsVisible());
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, TfraSearchableMenu(nullptr));
  }

  // The "Main Menu" button closes the menu it opened; Enter right after typing runs the first
  // command listed for the text as typed, before that search has had a chance to answer; the
  // command run last is listed first next time, and words match in any order.
  void theMenuButtonTogglesAndEnterRunsTheRowOfTheTypedText() {
    auto* button = FWindow->findChild<QToolButton*>(QStringLiteral("CaptionbarButtons"));
    QCOMPARE(button->text(), QStringLiteral("Main Menu"));
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(TfrmAppMainMenu::IsVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(!TfrmAppMainMenu::IsVisible());

    TfraBaseEditor* editor = OpenAndFocus(WriteFile(FDir, QStringLiteral("case.txt"), "AbC"));
    QVERIFY(editor);
    editor->SetSelectionPos(0, 3);
    Press(Qt::Key_F10, Qt::NoModifier);
    QTRY_VERIFY(TfrmAppMainMenu::IsVisible());
    TfraSearchableMenu* frame = TfrmAppMainMenu::Inst()->MenuFrame();
    QTRY_VERIFY(frame->SearchBox()->hasFocus());
    const auto firstRow = [frame] {
      QTreeWidgetItem* item = frame->ItemList()->topLevelItem(0);
      return item ? item->text(0) : QString();
    };
    QTest::keyClicks(frame->SearchBox(), QStringLiteral("lower"));
    QTRY_COMPARE(firstRow(), QStringLiteral("Convert to Lower Case"));
    frame->SearchBox()->selectAll();
    QTest::keyClicks(frame->SearchBox(), QStringLiteral("upper"));
    QTest::keyClick(frame->SearchBox(), Qt::Key_Return);
    QVERIFY(!TfrmAppMainMenu::IsVisible());
    QCOMPARE(editor->GetEditorText(), QStringLiteral("ABC"));

    QTRY_COMPARE(QApplication::activeWindow(), FWindow.get());
    Press(Qt::Key_F10, Qt::NoModifier);
    QTRY_VERIFY(frame->SearchBox()->hasFocus());
    frame->SearchBox()->selectAll();
    QTest::keyClicks(frame->SearchBox(), QStringLiteral("case"));
    QTRY_COMPARE(frame->ItemList()->topLevelItemCount(), 2);
    QCOMPARE(firstRow(), QStringLiteral("Convert to Upper Case"));  // run last
    frame->SearchBox()->selectAll();
    QTest::keyClicks(frame->SearchBox(), QStringLiteral("case lower"));
    QTRY_COMPARE(frame->ItemList()->topLevelItemCount(), 1);
    QCOMPARE(frame->ItemList()->topLevelItem(0)->data(0, kMarkupRole).toString(),
             QStringLiteral("Convert to <b>Lower</b> <b>Case</b>"));
  }

  void tabKeysSwitchAndEscapeClosesOnlyASecondStartPage() {
    const QString a = WriteFile(FDir, QStringLiteral("a.txt"), "a");
    const QString b = WriteFile(FDir, QStringLiteral("b.txt"), "b");
    OpenAndFocus(a);
    OpenAndFocus(b);
    QCOMPARE(FWindow->GetActivePageIndex(), 1);
    Press(Qt::Key_3, Qt::ControlModifier);  // beyond the last tab: nothing
    QCOMPARE(FWindow->GetActivePageIndex(), 1);
    Press(Qt::Key_Tab, Qt::ControlModifier);  // from the last to the first
    QCOMPARE(FWindow->GetActivePageIndex(), 0);
    Press(Qt::Key_2, Qt::ControlModifier);
    QCOMPARE(FWindow->GetActivePageIndex(), 1);

    FWindow->AddNewStartPageTab();
    QCOMPARE(FWindow->GetPageCount(), 3);
    Press(Qt::Key_Escape, Qt::NoModifier);
    QTRY_COMPARE(FWindow->GetPageCount(), 2);
    FWindow->CloseActiveTab();
    FWindow->CloseActiveTab();
    QTRY_VERIFY(FWindow->GetPageCount() == 1 && FWindow->GetActivePageInfo()->IsStartPage());
    Press(Qt::Key_Escape, Qt::NoModifier);  // the only tab stays
    QCOMPARE(FWindow->GetPageCount(), 1);
  }

  void droppingTwoFilesOpensTwoTabsInOrder() {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(WriteFile(FDir, QStringLiteral("one.css"), "p{}")),
                  QUrl::fromLocalFile(WriteFile(FDir, QStringLiteral("two.txt"), "2"))});
    FWindow->HandleDrop(data);
    QTRY_COMPARE(FWindow->GetPageCount(), 2);
    QCOMPARE(FWindow->TabText(0), QStringLiteral("one.css"));
    QCOMPARE(FWindow->TabText(1), QStringLiteral("two.txt"));

    // Twenty at once, and one of them again: each opens once, in the order of the drop.
    QList<QUrl> many;
    for (int i = 0; i < 20; ++i) {
      many.append(QUrl::fromLocalFile(
          WriteFile(FDir, QStringLiteral("n%1.txt").arg(i), QByteArray::number(i))));
    }
    many.append(many.front());
    data.setUrls(many);
    FWindow->HandleDrop(data);
    QTRY_COMPARE(FWindow->GetPageCount(), 22);
    QCOMPARE(FWindow->TabText(2), QStringLiteral("n0.txt"));
    QCOMPARE(FWindow->TabText(21), QStringLiteral("n19.txt"));
  }

  // Files dragged from another program onto an editor's text or onto the previewed page open
  // in tabs as a drop on the window does; the editor's text and the page stay as they were.
  void droppingFilesOnAnEditorOrThePreviewOpensThem_data() {
    QTest::addColumn<QString>("onto");
    QTest::newRow("editor") << QStringLiteral("editor");
    QTest::newRow("preview") << QStringLiteral("preview");
  }
  void droppingFilesOnAnEditorOrThePreviewOpensThem() {
    QFETCH(QString, onto);
    const QString page = WriteFile(FDir, QStringLiteral("drop.html"), "<p>page</p>\n");
    TfraBaseEditor* editor = OpenAndFocus(page);
    QVERIFY(editor);
    IWebPreview* preview = FWindow->GetActiveWebPreview();
    QVERIFY(preview);
    QTRY_VERIFY(!preview->GetURL().isEmpty());
    const QString shown = preview->GetURL();
    QWidget* area = editor->Editor()->viewport();
    if (onto == QLatin1String("preview")) {
      area = dynamic_cast<QWidget*>(preview)->findChild<QWebEngineView*>();
      // The browser draws into a child it makes on its first load; drags go there.
      QTRY_VERIFY(area->focusProxy());
    }
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(WriteFile(FDir, QStringLiteral("a.css"), "p{}")),
                  QUrl::fromLocalFile(WriteFile(FDir, QStringLiteral("b.txt"), "b"))});
    QVERIFY(DragAndDrop(area, data));
    QTRY_COMPARE(FWindow->GetPageCount(), 3);
    QCOMPARE(FWindow->TabText(1), QStringLiteral("a.css"));
    QCOMPARE(FWindow->TabText(2), QStringLiteral("b.txt"));
    QCOMPARE(editor->GetEditorText(), QStringLiteral("<p>page</p>\n"));
    QCOMPARE(preview->GetURL(), shown);
  }

  // A missing file and a binary one are told in one message; a folder goes to the file
  // browser; the text file among them still opens.
  void droppingWhatCannotBeEditedSaysSoInOneMessage() {
    QByteArray binary(4096, '\0');
    for (int i = 0; i < binary.size(); ++i) {
      binary[i] = static_cast<char>((i * 7919) & 0xFF);
    }
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(FDir.filePath(QStringLiteral("gone.html"))),
                  QUrl::fromLocalFile(WriteFile(FDir, QStringLiteral("blob.bin"), binary)),
                  QUrl::fromLocalFile(FDir.path()),
                  QUrl::fromLocalFile(WriteFile(FDir, QStringLiteral("ok.txt"), "ok"))});
    QString told;
    AnswerNextBox(&told);
    FWindow->HandleDrop(data);
    QTRY_VERIFY(!told.isEmpty());
    QVERIFY(told.contains(QStringLiteral("gone.html\" no longer exists.")));
    QVERIFY(told.contains(QStringLiteral("blob.bin\" is not a text file")));
    QVERIFY(FWindow->IsFileOpened(FDir.filePath(QStringLiteral("ok.txt"))));
    QVERIFY(FWindow->GetActivePageInfo()->IsStartPage());  // showing the dropped folder

    // A web address (dropped as text from a browser) opens in a preview tab (in the start
    // page's place).
    QMimeData link;
    link.setText(QStringLiteral("  http://127.0.0.1:9/page.html \n"));
    FWindow->HandleDrop(link);
    QTRY_VERIFY(FWindow->GetCodeEditorByRemoteUrl(QStringLiteral("http://127.0.0.1:9/page.html")));
    QVERIFY(FWindow->GetActivePageInfo()->HasWebPreview());
  }

  // A rule of a local style sheet opens the sheet, marked with the sheet's address; a remote
  // sheet mapped to a local file that lacks the rule asks whether to forget the mapping.
  void bringingUpACssRuleOpensItsStyleSheet() {
    const QString css = WriteFile(FDir, QStringLiteral("site.css"), "p { color: red; }");
    TCSSInfoItem local;
    local.CssFileLink = QUrl::fromLocalFile(css).toString();
    local.Selector = QStringLiteral("p");
    local.AttrName = QStringLiteral("color");
    FWindow->BringUpCssRule(local, nullptr);
    ICodeEditor* editor = FWindow->GetActiveCodeEditor();
    QVERIFY(editor && editor->GetFileName() == css);
    QCOMPARE(editor->GetRemoteUrl(), local.CssFileLink);
    QCOMPARE(FWindow->GetAllCssCodeEditors().size(), 1);

    editor->SetRemoteUrl(QStringLiteral("http://127.0.0.1:9/site.css"));
    editor->ForceParseSourceCode();
    TCSSInfoItem remote;
    remote.CssFileLink = editor->GetRemoteUrl();
    remote.Selector = QStringLiteral("h1");
    remote.AttrName = QStringLiteral("color");
    QString asked;
    AnswerNextBox(&asked, QStringLiteral("Yes"));
    // Then the user is asked where the remote sheet's source comes from (the address cannot be
    // downloaded: port 9 answers nothing).
    QString title;
    OnNextRemoteFileWindow([&title](TfrmAskLocalFilenameOfUrl* aWindow) {
      title = aWindow->findChild<QLabel*>(QStringLiteral("lblTitle"))->text();
      aWindow->reject();
    });
    FWindow->BringUpCssRule(remote, nullptr);
    QVERIFY(asked.startsWith(QStringLiteral("The CSS style can't be located in the local file:")));
    QVERIFY(asked.contains(css));
    QVERIFY(editor->GetRemoteUrl().isEmpty());
    QCOMPARE(title, QStringLiteral("You are trying to locate a CSS style defined in remote file:"));
  }

  // The "Open remote file" window: a local file that does not exist is refused with the
  // mapping left alone; a local file that exists opens, its rule is selected, and the choice is
  // remembered in the settings file (a new connection reads it) and offered next time.
  void remoteStyleSheetMapsToALocalFile() {
    const QString css =
        WriteFile(FDir, QStringLiteral("copy.css"), "h1 { margin: 0; }\np { color: #123456; }");
    TCSSInfoItem item;
    item.ItemType = TTreeItemType::itCssProp;
    // An address of this run only: the settings file outlives the test.
    item.CssFileLink =
        QStringLiteral("http://127.0.0.1:9/%1/site.css").arg(QFileInfo(FDir.path()).fileName());
    item.Selector = QStringLiteral("p");
    item.AttrName = QStringLiteral("color");
    item.AttrValue = QStringLiteral("rgb(18, 52, 86)");
    QStringList errors;
    QString failedDownload;
    OnNextRemoteFileWindow([&](TfrmAskLocalFilenameOfUrl* aWindow) {
      auto* field = aWindow->findChild<QLineEdit*>(QStringLiteral("edtLocalFile"));
      // Nothing answers on port 9: the download fails; the settings remember no file yet.
      QTRY_VERIFY(!aWindow->IsDownloading() && aWindow->IsLocalFileOffered());
      QVERIFY(field->text().isEmpty());
      QString error;
      AnswerNextBox(&error);
      aWindow->OpenLocalFile();  // empty field
      errors << error;
      field->setText(FDir.filePath(QStringLiteral("gone.css")));
      AnswerNextBox(&error);
      aWindow->OpenLocalFile();  // no such file
      errors << error;
      failedDownload = aWindow->findChild<QLabel*>(QStringLiteral("lblDownload"))->text();
      field->setText(css);
      aWindow->OpenLocalFile();
    });
    FWindow->BringUpCssRule(item, nullptr);
    const QStringList expected = {QStringLiteral("Please specify the local file name!"),
                                  QStringLiteral("The file [%1] doesn't exist!")
                                      .arg(FDir.filePath(QStringLiteral("gone.css")))};
    QCOMPARE(errors, expected);
    QCOMPARE(failedDownload, QStringLiteral("Downloaded failed!"));
    auto* editor = dynamic_cast<TfraBaseEditor*>(FWindow->GetActiveCodeEditor());
    QVERIFY(editor && editor->GetFileName() == css);
    QCOMPARE(editor->GetRemoteUrl(), item.CssFileLink);
    // The declaration's value is selected once the sheet is parsed (the colour as written).
    QTRY_COMPARE(editor->GetSelectedText(), QStringLiteral("#123456"));

    QVERIFY(TsApp().FlushSettingsWrites(20000));
    {
      tesselo::TMyAppSettings fresh(TsApp().GlobalSettingsFileName().toStdString());
      QCOMPARE(QString::fromStdString(fresh.GetLocalFilenameByUrl(item.CssFileLink.toStdString())),
               css);
    }
    QString offered;
    OnNextRemoteFileWindow([&offered](TfrmAskLocalFilenameOfUrl* aWindow) {
      auto* field = aWindow->findChild<QLineEdit*>(QStringLiteral("edtLocalFile"));
      QTRY_VERIFY(aWindow->IsLocalFileOffered());
      offered = field->text();
      aWindow->reject();
    });
    TfrmAskLocalFilenameOfUrl window;
    tesselo::TExternalFileInfo info;
    info.FullUrl = item.CssFileLink.toStdString();
    info.ContentType = "css";
    window.SetFileInfo(info);
    window.exec();
    QCOMPARE(offered, css);
  }

  void doubleClickOnTheBlankStripMaximisesAndRestoresTheBounds() {
    FWindow->showNormal();
    const QRect normal(120, 90, 900, 600);
    FWindow->setGeometry(normal);
    QTRY_COMPARE(FWindow->geometry(), normal);
    QWidget* band = FWindow->findChild<QWidget*>(QStringLiteral("pnlTabHeaders"));
    const QPoint blank(band->width() / 2, band->height() / 2);
    QVERIFY(!band->childAt(blank));
    QTest::mouseDClick(band, Qt::LeftButton, Qt::NoModifier, blank);
    QTRY_VERIFY(FWindow->isMaximized());
    QVERIFY(FWindow->CloseWindowButton()->isVisible());
    QTest::mouseDClick(band, Qt::LeftButton, Qt::NoModifier, blank);
    QTRY_VERIFY(!FWindow->isMaximized());
    QTRY_COMPARE(FWindow->geometry(), normal);
    QVERIFY(!FWindow->CloseWindowButton()->isVisible());
  }

  // Home is the editor's "Goto Line Start" only while a code editor has the keyboard; in a text
  // box it stays the text box's key.
  void plainKeysRunTheirCommandOnlyFromACodeEditor() {
    const QString file = WriteFile(FDir, QStringLiteral("home.txt"), "    indented");
    TfraBaseEditor* editor = OpenAndFocus(file);
    editor->Editor()->SendScintilla(TnuCodeEditor::SCI_GOTOPOS, 8UL);
    Press(Qt::Key_F10, Qt::NoModifier);
    QTRY_VERIFY(TfrmAppMainMenu::IsVisible());
    QLineEdit* box = TfrmAppMainMenu::Inst()->MenuFrame()->SearchBox();
    QTRY_VERIFY(box->hasFocus());
    QTest::keyClicks(box, QStringLiteral("line"));
    QTest::keyClick(box, Qt::Key_Home);
    QCOMPARE(box->cursorPosition(), 0);
    QCOMPARE(editor->GetCaretPos(), 8);  // untouched behind the menu
    QTest::keyClick(box, Qt::Key_Escape);
    QTRY_VERIFY(!TfrmAppMainMenu::IsVisible());

    FWindow->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FWindow.get()));
    editor->FocusEditor();
    QTRY_VERIFY(QApplication::focusWidget() == editor->Editor());
    Press(Qt::Key_Home, Qt::NoModifier);
    // The display line's start; the editing component's own Home would stop at column 4.
    QCOMPARE(editor->GetCaretPos(), 0);
  }

  // A key runs its command only where the command's target is the focused window's own: typed
  // in the find box, the menu's search box, the preview's address box or the page, the
  // editor's keys and Ctrl+W leave the editor and the tabs alone; typed in the editor they act.
  void keysActOnlyWhereTheirTargetHasTheKeyboard_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("after");  // the editor's text; "folded" or "closed" as it says
    const QString unchanged = QString::fromLatin1(kKeysText);
    const auto row = [](const char* aFocus, const char* aKey, int aQtKey, const QString& aAfter) {
      QTest::addRow("%s, Ctrl+%s", aFocus, aKey) << QString::fromLatin1(aFocus) << aQtKey << aAfter;
    };
    row("editor", "L", Qt::Key_L, QStringLiteral("<p>two</p>\n</div>\n"));
    row("editor", "B", Qt::Key_B, QStringLiteral("<div><p><b>one</b></p>\n<p>two</p>\n</div>\n"));
    row("editor", "K", Qt::Key_K, QStringLiteral("folded"));
    row("editor", "W", Qt::Key_W, QStringLiteral("closed"));
    for (const char* focus : {"find box", "menu box", "preview address", "page"}) {
      row(focus, "L", Qt::Key_L, unchanged);
      row(focus, "B", Qt::Key_B, unchanged);
      row(focus, "K", Qt::Key_K, unchanged);
      row(focus, "U", Qt::Key_U, unchanged);
    }
    row("find box", "W", Qt::Key_W, unchanged);
    row("menu box", "W", Qt::Key_W, unchanged);
  }
  void keysActOnlyWhereTheirTargetHasTheKeyboard() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(QString, after);
    const QString file = WriteFile(FDir, QStringLiteral("keys.html"), kKeysText);
    TfraBaseEditor* editor = OpenAndFocus(file);
    QVERIFY(editor);
    WaitForSetUp(*editor);
    const QString text = editor->GetEditorText();
    const int one = static_cast<int>(text.indexOf(QStringLiteral("one")));
    editor->SetSelectionPos(one, one + 3);
    // The selection brings up the floating toolbar; the test's window system makes every window
    // it shows the active one, so the main window is made active again after it.
    QTRY_VERIFY(editor->FloatingToolbar() && editor->FloatingToolbar()->isVisible());
    FWindow->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FWindow.get()));
    editor->FocusEditor();
    QTRY_COMPARE(QApplication::focusWidget(), editor->Editor());
    QWidget* target = editor->Editor();
    if (focus == QLatin1String("find box")) {
      TsApp().ExecCmd(QStringLiteral("Find"));
      QTRY_VERIFY(TfrmFindReplace::Existing() && TfrmFindReplace::Existing()->isVisible());
      target = TfrmFindReplace::Inst().FindBox();
      QTest::keyClicks(target, QStringLiteral("on"));
    } else if (focus == QLatin1String("menu box")) {
      Press(Qt::Key_F10, Qt::NoModifier);
      QTRY_VERIFY(TfrmAppMainMenu::IsVisible());
      target = TfrmAppMainMenu::Inst()->MenuFrame()->SearchBox();
    } else if (focus == QLatin1String("preview address")) {
      auto* preview = dynamic_cast<QWidget*>(FWindow->GetActiveWebPreview());
      QVERIFY(preview);
      target = preview->findChild<QLineEdit*>(QStringLiteral("edtAddr"));
      target->setFocus();
    } else if (focus == QLatin1String("page")) {
      auto* preview = dynamic_cast<QWidget*>(FWindow->GetActiveWebPreview());
      QVERIFY(preview);
      auto* view = preview->findChild<QWebEngineView*>();
      view->setFocus();
      target = view->focusProxy() ? view->focusProxy() : view;
    }
    QTRY_COMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(target, static_cast<Qt::Key>(key), Qt::ControlModifier);
    // Closing a tab runs from the deferred queue.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    if (after == QLatin1String("closed")) {
      QTRY_VERIFY(!FWindow->IsFileOpened(file));
      return;
    }
    QVERIFY(FWindow->IsFileOpened(file));
    TnuCodeEditor* e = editor->Editor();
    const bool folded = !e->Send(TnuCodeEditor::SCI_GETLINEVISIBLE, 1);
    QCOMPARE(folded, after == QLatin1String("folded"));
    if (!folded) {
      QCOMPARE(editor->GetEditorText(), after);
    }
  }

  // The editing component's own commands, run by name through the command table on the active
  // editor. In the texts "[" and "]" mark the selection, "|" the caret.
  void editingCommandsChangeTheActiveEditor_data() {
    QTest::addColumn<QString>("commands");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    const auto row = [](const char* aCommands, const char* aBefore, const char* aAfter) {
      QTest::newRow(aCommands) << QString::fromUtf8(aCommands) << QString::fromUtf8(aBefore)
                               << QString::fromUtf8(aAfter);
    };
    row("DelLine", "one\nt|wo\nthree", "one\n|three");
    row("DelLeftWord", "alpha beta|", "alpha |");
    row("DelRightWord", "|alpha beta", "|beta");
    row("DelToLineStart", "one\ntw|o", "one\n|o");
    row("DelToLineEnd", "on|e\ntwo", "on|\ntwo");
    row("EditDupLine", "o|ne\ntwo", "o|ne\none\ntwo");
    row("EditUpperCase", "a [bc] d", "a [BC] d");
    row("EditLowerCase", "[ABC]", "[abc]");
    row("EditIndent", "|x", "\t|x");
    row("EditOutdent", "\t|x", "|x");
    row("SelAll", "a|bc", "[abc]");
    row("GotoLineVStart", "  ab|c\nd", "|  abc\nd");
    row("GotoLineVEnd", "a|bc\nd", "abc|\nd");
    row("SelToLineVStart", "ab|c", "[ab]c");
    row("SelToLineVEnd", "a|bc\nd", "a[bc]\nd");
    row("DelLine EditUndo", "a\n|b\nc", "a\nb\n|c");
    row("DelLine EditUndo EditRedo", "a\n|b\nc", "a\n|c");
    row("EditCut EditPaste EditPaste", "[ab]c", "abab|c");
    row("EditCutLine EditPaste", "a\n|b\nc", "a\nb\n|c");
  }
  void editingCommandsChangeTheActiveEditor() {
    QFETCH(QString, commands);
    QFETCH(QString, before);
    QFETCH(QString, after);
    TfraBaseEditor* editor = OpenAndFocus(WriteFile(FDir, QStringLiteral("edit.txt"), "x"));
    QVERIFY(editor);
    WaitForSetUp(*editor);
    SetMarkedText(*editor, before);
    for (const QString& name : commands.split(QLatin1Char(' '))) {
      QVERIFY2(TsApp().GetCmdList()->GetCmdByName(name), qPrintable(name));
      TsApp().ExecCmd(name);
    }
    QCOMPARE(MarkedText(*editor), after);
  }

  // The component's view commands: zoom (the default is one point above the component's normal
  // size), scrolling by a line and folding every block.
  void editingComponentViewCommands() {
    QByteArray rules;
    for (int i = 0; i < 200; ++i) {
      rules += "p {\n  color: red;\n}\n";
    }
    TfraBaseEditor* editor = OpenAndFocus(WriteFile(FDir, QStringLiteral("view.css"), rules));
    QVERIFY(editor);
    WaitForSetUp(*editor);
    TnuCodeEditor* e = editor->Editor();
    const auto run = [](const char* aName) { TsApp().ExecCmd(QLatin1String(aName)); };
    const long opened = e->Send(TnuCodeEditor::SCI_GETZOOM);
    run("EdtrZoomIn");
    run("EdtrZoomIn");
    QCOMPARE(e->Send(TnuCodeEditor::SCI_GETZOOM), opened + 2);
    run("EdtrZoomDef");
    QCOMPARE(e->Send(TnuCodeEditor::SCI_GETZOOM), 1L);
    run("EdtrZoomOut");
    run("EdtrZoomOut");
    QCOMPARE(e->Send(TnuCodeEditor::SCI_GETZOOM), -1L);
    Press(Qt::Key_Slash, Qt::ControlModifier);  // the key the menu shows
    QCOMPARE(e->Send(TnuCodeEditor::SCI_GETZOOM), 1L);

    run("ViewScrollLineDown");
    run("ViewScrollLineDown");
    QCOMPARE(e->Send(TnuCodeEditor::SCI_GETFIRSTVISIBLELINE), 2L);
    run("ViewScrollLineUp");
    QCOMPARE(e->Send(TnuCodeEditor::SCI_GETFIRSTVISIBLELINE), 1L);

    run("ViewTogAllCodeBlocks");
    QCOMPARE(e->Send(TnuCodeEditor::SCI_GETLINEVISIBLE, 1), 0L);
    QCOMPARE(e->Send(TnuCodeEditor::SCI_GETLINEVISIBLE, 3), 1L);
    run("ViewTogAllCodeBlocks");
    QCOMPARE(e->Send(TnuCodeEditor::SCI_GETLINEVISIBLE, 1), 1L);
    QCOMPARE(editor->GetEditorText(), QString::fromUtf8(rules));
  }

  void theTabMenuShowsWhatAppliesToTheActiveTab() {
    const auto visible = [this](const char* aName) {
      auto* action = FWindow->TabHeadersMenu()->findChild<QAction*>(QLatin1String(aName));
      return action && action->isVisible();
    };
    QVERIFY(visible("actCloseTab"));
    QVERIFY(!visible("actCloseOtherTabs"));  // a lone start page
    QVERIFY(!visible("actCopyFilePath"));
    QVERIFY(!visible("actViewInFirefox"));
    OpenAndFocus(WriteFile(FDir, QStringLiteral("m.txt"), "m"));
    FWindow->AddNewStartPageTab();
    FWindow->SwitchToPage(0, false);
    QVERIFY(visible("actCloseOtherTabs"));
    QVERIFY(visible("actCopyFilePath"));
    QVERIFY(visible("actShowFileInBuiltinFileBrowser"));
    QVERIFY(!visible("actViewInFirefox"));  // a text file has no preview
  }

 private:
  TfraBaseEditor* OpenAndFocus(const QString& aFile) {
    auto* editor = dynamic_cast<TfraBaseEditor*>(FWindow->OpenFile(aFile, false, true, nullptr));
    if (!editor) {
      return nullptr;
    }
    editor->FocusEditor();
    if (!QTest::qWaitFor([editor] { return QApplication::focusWidget() == editor->Editor(); })) {
      qWarning("the editor did not take the focus");
    }
    return editor;
  }

  // The editor's deferred set-up (tab width 2, folding, wrapping) has run.
  static void WaitForSetUp(TfraBaseEditor& aEditor) {
    QTRY_COMPARE(aEditor.Editor()->Send(TnuCodeEditor::SCI_GETTABWIDTH), 2L);
  }

  // Puts in a text marked as the table of editingCommandsChangeTheActiveEditor writes it.
  static void SetMarkedText(TfraBaseEditor& aEditor, QString aMarked) {
    int start = static_cast<int>(aMarked.indexOf(QLatin1Char('[')));
    int end = start;
    if (start >= 0) {
      aMarked.remove(start, 1);
      end = static_cast<int>(aMarked.indexOf(QLatin1Char(']')));
      aMarked.remove(end, 1);
    } else {
      start = end = static_cast<int>(aMarked.indexOf(QLatin1Char('|')));
      aMarked.remove(start, 1);
    }
    aEditor.SetEditorText(aMarked, true);
    aEditor.SetSelectionPos(start, end);
  }

  // The editor's text with its selection or caret marked.
  static QString MarkedText(const TfraBaseEditor& aEditor) {
    QString text = aEditor.GetEditorText();
    const auto start = static_cast<qsizetype>(aEditor.Editor()->GetSelectionStart_Char());
    const auto end = static_cast<qsizetype>(aEditor.Editor()->GetSelectionEnd_Char());
    if (start == end) {
      return text.insert(start, QLatin1Char('|'));
    }
    return text.insert(end, QLatin1Char(']')).insert(start, QLatin1Char('['));
  }

  // A drag from another program as the window system delivers it: entering, moving and the
  // drop at the middle of aArea, to the widget there that takes drops. True when the drop was
  // taken.
  static bool DragAndDrop(QWidget* aArea, const QMimeData& aData) {
    QWidget* window = aArea->window();
    const QPoint inWindow = aArea->mapTo(window, aArea->rect().center());
    QWidget* target = window->childAt(inWindow);
    while (target && !target->acceptDrops()) {
      target = target->parentWidget();
    }
    if (!target || (target != aArea && !aArea->isAncestorOf(target))) {
      qWarning("nothing under the middle of the area takes drops");
      return false;
    }
    const QPoint at = target->mapFrom(window, inWindow);
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(at, actions, &aData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) {
      return false;
    }
    for (const QPoint& step : {at, at + QPoint(2, 1)}) {
      QDragMoveEvent move(step, actions, &aData, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(target, &move);
      if (!move.isAccepted()) {
        return false;
      }
    }
    QDropEvent drop(QPointF(at + QPoint(2, 1)), actions, &aData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
  }

  // A key as the user presses it: to whatever has the focus.
  void Press(Qt::Key aKey, Qt::KeyboardModifiers aModifiers) {
    QWidget* target =
        QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    QTest::keyClick(target ? target : FWindow.get(), aKey, aModifiers);
  }

  QTemporaryDir FDir;
  std::unique_ptr<TfrmMainCustom> FWindow;
};

TESSELO_TEST_MAIN(TstCommands)
#include "tst_commands.moc"
