#include <QAccessible>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "controls/theme_icon.h"
#include "find/find_results.h"
#include "find/find_results_tree.h"
#include "mainform/main_form.h"
#include "shell/dm_global.h"
#include "shell/ts_app.h"
#include "support/test_main.h"

namespace {

bool IsButton(QAccessible::Role aRole) {
  switch (aRole) {
    case QAccessible::Button:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
      return true;
    default:
      return false;
  }
}

// What assistive technology finds: the names of the shown buttons, and every shown button, field,
// list, tree, table or tab bar without a name, described by its class and object name.
struct TWalk {
  QStringList ButtonNames;
  QStringList Unnamed;
};

void Walk(QAccessibleInterface* aNode, TWalk& aWalk, int aDepth = 0) {
  if (!aNode || !aNode->isValid() || aNode->state().invisible || aDepth > 60) {
    return;
  }
  const QAccessible::Role role = aNode->role();
  const QString name = aNode->text(QAccessible::Name).trimmed();
  if (IsButton(role) && !name.isEmpty()) {
    aWalk.ButtonNames << name;
  }
  const bool control = IsButton(role) || role == QAccessible::EditableText ||
                       role == QAccessible::List || role == QAccessible::Tree ||
                       role == QAccessible::Table || role == QAccessible::PageTabList;
  if (control && name.isEmpty()) {
    const QObject* object = aNode->object();
    aWalk.Unnamed << QStringLiteral("%1 '%2' in %3")
                         .arg(object ? QString::fromLatin1(object->metaObject()->className())
                                     : QString(),
                              object ? object->objectName() : QString(),
                              object && object->parent() ? object->parent()->objectName()
                                                         : QString());
  }
  for (int i = 0; i < aNode->childCount(); ++i) {
    Walk(aNode->child(i), aWalk, aDepth + 1);
  }
}

TWalk WalkWindow(QWidget* aWindow) {
  TWalk walk;
  Walk(QAccessible::queryAccessibleInterface(aWindow), walk);
  return walk;
}

}  // namespace

class TstAccessibility : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // The start page, then an HTML page with its editor and live preview: assistive technology
  // finds a name on every button, field, list and tree of the main window.
  void everyButtonOfTheMainWindowHasAName() {
    TdmGlobal dmGlobal;
    TfrmMainCustom window;
    TsApp().SetMainForm(&window);
    window.show();
    QTRY_VERIFY(window.ShowTimeSetupDone());
    QVERIFY(window.GetActivePageInfo()->IsStartPage());
    TWalk walk = WalkWindow(&window);
    QVERIFY2(walk.Unnamed.isEmpty(), qPrintable(walk.Unnamed.join(QLatin1Char('\n'))));

    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("page.html"));
    QFile file(page);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<p>read aloud</p>");
    file.close();
    QVERIFY(window.OpenFile(page, false, true, nullptr));
    QTRY_VERIFY(window.GetActivePageInfo()->HasWebPreview());
    walk = WalkWindow(&window);
    QVERIFY2(walk.Unnamed.isEmpty(), qPrintable(walk.Unnamed.join(QLatin1Char('\n'))));
    // The walk reaches the editor's toolbar and the preview's.
    for (const QString& name :
         {QStringLiteral("Undo"), QStringLiteral("Redo"), QStringLiteral("Reload"),
          QStringLiteral("Maximize/Restore Preview")}) {
      QVERIFY2(walk.ButtonNames.contains(name),
               qPrintable(walk.ButtonNames.join(QLatin1Char(','))));
    }

    // The buttons show the icons of their freedesktop names: from the desktop's theme, else
    // (as here, headless, with no theme) from the set compiled into the program.
    const auto shown = [&window](const QString& aName) {
      for (const QToolButton* button : window.findChildren<QToolButton*>()) {
        if (button->isVisible() && button->accessibleName() == aName) {
          return button->icon().pixmap(24, 24).toImage();
        }
      }
      return QImage();
    };
    const auto themed = [](const QString& aIconName) {
      return ThemeIcon(aIconName).pixmap(24, 24).toImage();
    };
    QVERIFY(!themed(QStringLiteral("edit-undo")).isNull());
    QCOMPARE(shown(QStringLiteral("Undo")), themed(QStringLiteral("edit-undo")));
    QCOMPARE(shown(QStringLiteral("Redo")), themed(QStringLiteral("edit-redo")));
    QCOMPARE(shown(QStringLiteral("Toggle Line Wrapping")), themed(QStringLiteral("view-wrapped")));
    for (const QString& name : FallbackThemeIconNames()) {
      QVERIFY2(!ThemeIcon(name).pixmap(16, 16).isNull(), qPrintable(name));
    }

    // Tab walks from the editor's first button through both toolbars, and the button the
    // keyboard reached looks different from when it had no focus.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QToolButton* open = nullptr;
    for (QToolButton* button : window.findChildren<QToolButton*>()) {
      if (button->isVisible() && button->accessibleName() == QStringLiteral("Open")) {
        open = button;
      }
    }
    QVERIFY(open);
    open->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(open->hasFocus());
    QStringList reached;
    for (int i = 0; i < 40 && !reached.contains(QStringLiteral("Maximize/Restore Preview")); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      reached << QAccessible::queryAccessibleInterface(QApplication::focusWidget())
                     ->text(QAccessible::Name);
    }
    for (const QString& name :
         {QStringLiteral("Save"), QStringLiteral("Toggle Line Wrapping"), QStringLiteral("Search"),
          QStringLiteral("Reload"), QStringLiteral("Maximize/Restore Preview")}) {
      QVERIFY2(reached.contains(name), qPrintable(reached.join(QLatin1Char(','))));
    }
    QWidget* reload = QApplication::focusWidget();
    const QImage focused = reload->grab().toImage();
    QTest::keyClick(reload, Qt::Key_Tab);
    QVERIFY(!reload->hasFocus());
    QVERIFY(reload->grab().toImage() != focused);

    TsApp().SetIsQuiting(true);  // no save prompt for the page left open
    TsApp().SetMainForm(nullptr);
  }

  // The find window's results are drawn, yet each row reads out as text.
  void findResultRowsReadOutAsText() {
    TNuMatchLineList list;
    list.FileNameOrUrl = QStringLiteral("/site/index.html");
    list.Lines.push_back({"  <p>needle</p>", 12, {}});
    TFindResultsTree tree(nullptr);
    auto* file = new TFindResultItem(&tree);
    file->setData(0, TFindResultsTree::kRoleList, QVariant::fromValue(quintptr(&list)));
    auto* line = new TFindResultItem(file);
    line->setData(0, TFindResultsTree::kRoleList, QVariant::fromValue(quintptr(&list)));
    line->setData(0, TFindResultsTree::kRoleLineIndex, 0);
    tree.expandAll();
    tree.show();
    QStringList rows;
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(&tree);
    for (int i = 0; i < view->childCount(); ++i) {
      if (view->child(i)->role() == QAccessible::TreeItem) {
        rows << view->child(i)->text(QAccessible::Name);
      }
    }
    QCOMPARE(rows, (QStringList{QStringLiteral("/site/index.html (1 matching lines)"),
                                QStringLiteral("Line 12: <p>needle</p>")}));
  }
};

TESSELO_TEST_MAIN(TstAccessibility)
#include "tst_accessibility.moc"
