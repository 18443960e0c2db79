// The floating spinner and colour picker on a real editor: each step is written at once, one
// undo takes a whole gesture back, colours keep the notation of the source.
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

#include "core/editing/symbol_info.h"
#include "editors/code_editor.h"
#include "editors/css_editor.h"
#include "inplace/hsl_color_picker.h"
#include "inplace/inplace_edit.h"
#include "mainform/file_page_info.h"
#include "support/test_main.h"

class TstInplaceEdit : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void init() {
    FEditor = std::make_unique<TfraCssEditor>(QStringLiteral("Noname1.css"), &FPage);
    FEditor->resize(700, 400);
    FEditor->show();
    QVERIFY(QTest::qWaitForWindowExposed(FEditor.get()));
  }
  void cleanup() { FEditor.reset(); }

  void spinnerStepsTheNumberInOneUndoStep() {
    Open(QStringLiteral("a{width:12px}"), QStringLiteral("12px"), 1);
    auto* spinner = qobject_cast<TfrmNumberInplaceEdit*>(FEditor->InplaceEditor());
    QVERIFY(spinner);
    QCOMPARE(spinner->Step(), 1.0);
    QCOMPARE(FEditor->GetSelectedText(), QStringLiteral("12"));
    QTest::mouseClick(spinner->UpButton(), Qt::LeftButton);
    QCOMPARE(FEditor->GetEditorText(), QStringLiteral("a{width:13px}"));
    // Every step is an edit: the preview is told as after typing.
    QVERIFY(FEditor->NotifyWebPreviewTimer()->isActive());
    QTest::mouseClick(spinner->UpButton(), Qt::LeftButton);
    QTest::keyClick(FEditor->Editor(), Qt::Key_Down);  // the arrows step too
    QCOMPARE(FEditor->GetEditorText(), QStringLiteral("a{width:13px}"));
    QTest::keyClick(FEditor->Editor(), Qt::Key_Escape);
    QTRY_VERIFY(!FEditor->InplaceEditor());
    QCOMPARE(FEditor->GetEditorText(), QStringLiteral("a{width:13px}"));
    FEditor->Editor()->Send(TnuCodeEditor::SCI_UNDO);
    QCOMPARE(FEditor->GetEditorText(), QStringLiteral("a{width:12px}"));
    // One tool at a time, and none on a word that is neither number nor colour.
    Open(QStringLiteral("a{margin:0.5em}"), QStringLiteral("0.5"), 1);
    QCOMPARE(qobject_cast<TfrmNumberInplaceEdit*>(FEditor->InplaceEditor())->Step(), 0.1);
    QVERIFY(!FEditor->ShowInplaceFloatingEditControl());
    FEditor->InplaceEditor()->CloseTool();
    FEditor->SetSelectionPos(3, 3);
    QVERIFY(!FEditor->ShowInplaceFloatingEditControl());
  }

  void colourPickerWritesInTheSourcesNotation() {
    Open(QStringLiteral("a{color:#FC0}"), QStringLiteral("#FC0"), 2);
    auto* tool = qobject_cast<TfrmHtmlColorInplaceEdit*>(FEditor->InplaceEditor());
    QVERIFY(tool);
    THslColorPicker* picker = tool->Picker();
    QCOMPARE(picker->SelectedColor().name(), QStringLiteral("#ffcc00"));
    // Hovering writes the colour under the mouse, in capitals like the source.
    const QPoint inside(picker->width() / 3, picker->height() / 2);
    QMouseEvent move(QEvent::MouseMove, QPointF(inside), picker->mapToGlobal(QPointF(inside)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(picker, &move);
    const QString hovered = QString::fromStdString(tesselo::TNuSymbolInfo::FormatHtmlColorLike(
        picker->ColorAt(inside).rgb() & 0xFFFFFF, "#FC0"));
    QCOMPARE(FEditor->GetEditorText(), QStringLiteral("a{color:%1}").arg(hovered));
    // Web-safe colours only, so the short form in capitals, like the source.
    QCOMPARE(hovered.size(), 4);
    QVERIFY(hovered == hovered.toUpper());
    // Leaving without a choice puts the original back.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(picker, &leave);
    QCOMPARE(FEditor->GetEditorText(), QStringLiteral("a{color:#FC0}"));
    // The top of the luminance bar is white: short, like the source.
    const QPoint barTop(picker->width() - 12, 6);
    QCOMPARE(picker->ColorAt(barTop).name(), QStringLiteral("#ffffff"));
    QTest::mouseClick(picker, Qt::LeftButton, {}, barTop);
    QCOMPARE(FEditor->GetEditorText(), QStringLiteral("a{color:#FFF}"));
    tool->CloseTool();
    QTRY_VERIFY(!FEditor->InplaceEditor());
    QCOMPARE(FEditor->GetEditorText(), QStringLiteral("a{color:#FFF}"));
    FEditor->Editor()->Send(TnuCodeEditor::SCI_UNDO);
    QCOMPARE(FEditor->GetEditorText(), QStringLiteral("a{color:#FC0}"));
  }

 private:
  // Puts the caret aOffset characters into aNeedle and opens the tool.
  void Open(const QString& aText, const QString& aNeedle, int aOffset) {
    FEditor->SetEditorText(aText, true);
    const int caret = static_cast<int>(aText.indexOf(aNeedle)) + aOffset;
    FEditor->SetSelectionPos(caret, caret);
    QVERIFY(FEditor->ShowInplaceFloatingEditControl());
  }

  TFilePageInfo FPage;
  std::unique_ptr<TfraCssEditor> FEditor;
};

TESSELO_TEST_MAIN(TstInplaceEdit)
#include "tst_inplace_edit.moc"
