#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <memory>

#include "core/text/utf8_positions.h"
#include "editors/background_layout_pacer.h"
#include "editors/code_editor.h"
#include "editors/lang_proc.h"
#include "shell/browser_activity.h"
#include "support/test_main.h"

class TstCodeEditor : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void conversionsMatchTheWholeTextReference_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("ascii") << QStringLiteral("hello world");
    QTest::newRow("e-acute") << QStringLiteral("\u00e9");
    QTest::newRow("outside BMP") << QStringLiteral("a\U0001F600b\U0001F600");
    QTest::newRow("lines") << QStringLiteral(
        "<p>caf\u00e9</p>\r\n\u4e2d\u6587\n\n\U0001F600 x\r\nend");
  }
  void conversionsMatchTheWholeTextReference() {
    QFETCH(QString, text);
    TnuCodeEditor editor;
    editor.SetText(text);
    const std::string utf8 = text.toStdString();
    const auto chars = static_cast<long>(tesselo::Utf8CodePointCount(utf8));
    QCOMPARE(editor.CharCount(), chars);
    for (long c = -2; c <= chars + 2; ++c) {
      QCOMPARE(editor.CharPosToBytePos(c),
               static_cast<long>(tesselo::Utf8CharPosToBytePos(utf8, c)));
    }
    for (long b = 0; b <= static_cast<long>(utf8.size()) + 2; ++b) {
      QCOMPARE(editor.BytePosToCharPos(b),
               static_cast<long>(tesselo::Utf8BytePosToCharPos(utf8, static_cast<std::size_t>(b))));
    }
  }

  // Random edits keep the indexed conversions equal to the reference scan of the whole text.
  void conversionsSurviveRandomEdits() {
    TnuCodeEditor editor;
    QRandomGenerator rng(20261213);
    const QStringList pieces = {QStringLiteral("a"),          QStringLiteral("\u00e9"),
                                QStringLiteral("\n"),         QStringLiteral("\r\n"),
                                QStringLiteral("\U0001F600"), QStringLiteral("<div>")};
    for (int step = 0; step < 2000; ++step) {
      const long chars = editor.CharCount();
      if (rng.bounded(3) == 0 && chars > 0) {
        const long from = rng.bounded(static_cast<int>(chars));
        const long to = std::min(chars, from + rng.bounded(4) + 1);
        const long fromByte = editor.CharPosToBytePos(from);
        editor.Send(TnuCodeEditor::SCI_DELETERANGE, static_cast<unsigned long>(fromByte),
                    editor.CharPosToBytePos(to) - fromByte);
      } else {
        const QByteArray piece = pieces[rng.bounded(static_cast<int>(pieces.size()))].toUtf8();
        const long at = editor.CharPosToBytePos(rng.bounded(static_cast<int>(chars + 1)));
        editor.SendScintilla(TnuCodeEditor::SCI_INSERTTEXT, static_cast<unsigned long>(at),
                             piece.constData());
      }
      const std::string utf8 = editor.GetTextUtf8().toStdString();
      const long probe = rng.bounded(static_cast<int>(editor.CharCount() + 1));
      QCOMPARE(editor.CharPosToBytePos(probe),
               static_cast<long>(tesselo::Utf8CharPosToBytePos(utf8, probe)));
      const long byteProbe = editor.CharPosToBytePos(probe);
      QCOMPARE(editor.BytePosToCharPos(byteProbe), probe);
    }
  }

  // The text is read around the document's gap, which sits where the last edit was: after
  // edits anywhere (and a zero byte, which a C string would end at) it is read whole and exact.
  void textReadBackAfterEditsAnywhere() {
    TnuCodeEditor editor;
    QByteArray model("start\0middle \xC3\xA9 end", 22);
    editor.SetTextBytes(model);
    QCOMPARE(editor.GetTextUtf8(), model);
    QRandomGenerator rng(7);
    for (int step = 0; step < 500; ++step) {
      const auto at = static_cast<long>(rng.bounded(static_cast<int>(model.size() + 1)));
      if (rng.bounded(3) == 0 && at < model.size()) {
        const long length = std::min<long>(static_cast<long>(model.size()) - at, 3);
        editor.Send(TnuCodeEditor::SCI_DELETERANGE, static_cast<unsigned long>(at), length);
        model.remove(at, length);
      } else {
        editor.SendScintilla(TnuCodeEditor::SCI_INSERTTEXT, static_cast<unsigned long>(at), "xy");
        model.insert(at, "xy");
      }
      QCOMPARE(editor.GetTextUtf8(), model);
    }
    editor.Send(TnuCodeEditor::SCI_CLEARALL);
    QCOMPARE(editor.GetTextUtf8(), QByteArray());
  }

  void caretAndSelectionInCharacters() {
    TnuCodeEditor editor;
    QCOMPARE(editor.GetCurrentPos_Char(), 0L);
    QVERIFY(editor.IsCurrPosAtLineStart());

    editor.SetText(QStringLiteral("ab\u00e9\ncd\U0001F600"));
    const long n = editor.CharCount();
    QCOMPARE(n, 7L);
    editor.Goto_CharPos(n);
    QCOMPARE(editor.GetCurrentPos_Char(), n);
    QVERIFY(!editor.IsCurrPosAtLineStart());
    editor.SetSel_CharPos(n - 3, n, true);
    QCOMPARE(editor.GetSelectionStart_Char(), n - 3);
    QCOMPARE(editor.GetSelectionEnd_Char(), n);
    QCOMPARE(editor.GetTextRange_CharPos(n - 3, n), QStringLiteral("cd\U0001F600"));
    QCOMPARE(editor.GetTextBeforeSelection_Char(2), QStringLiteral("\u00e9\n"));
    editor.Goto_CharPos(4);
    QVERIFY(editor.IsCurrPosAtLineStart());
    QCOMPARE(editor.GetCurrentLineNo(), 1L);
    QCOMPARE(editor.LineFromCharPosition(3), 0L);
    editor.Goto_CharPos(2);
    QCOMPARE(editor.GetTextAfterSelection_Char(5), QStringLiteral("\u00e9\ncd\U0001F600"));
  }

  void languageProcessorsByExtension_data() {
    QTest::addColumn<QString>("ext");
    QTest::addColumn<int>("lexer");
    QTest::newRow(".json") << QStringLiteral(".json") << int(TnuCodeEditor::SCLEX_CPP);
    QTest::newRow("json without dot") << QStringLiteral("JSON") << int(TnuCodeEditor::SCLEX_CPP);
    QTest::newRow(".xsd") << QStringLiteral(".xsd") << int(TnuCodeEditor::SCLEX_XML);
    QTest::newRow("dbk") << QStringLiteral("dbk") << int(TnuCodeEditor::SCLEX_XML);
    QTest::newRow(".txt: nobody") << QStringLiteral(".txt") << int(TnuCodeEditor::SCLEX_CONTAINER);
  }
  void languageProcessorsByExtension() {
    QFETCH(QString, ext);
    QFETCH(int, lexer);
    TnuCodeEditor editor;
    const int before = editor.GetLexer();
    const bool handled = TLangProcMgr::Inst().ProcessEditor(editor, ext);
    QCOMPARE(handled, lexer != int(TnuCodeEditor::SCLEX_CONTAINER));
    QCOMPARE(editor.GetLexer(), handled ? lexer : before);
    if (lexer == int(TnuCodeEditor::SCLEX_CPP)) {
      // JavaScript colours: keywords are bold blue.
      QCOMPARE(editor.Send(TnuCodeEditor::SCI_STYLEGETBOLD, 5), 1L);
      QCOMPARE(editor.Send(TnuCodeEditor::SCI_STYLEGETFORE, 5), TnuCodeEditor::SciColor(0x0A6293));
    } else if (handled) {
      QCOMPARE(editor.Send(TnuCodeEditor::SCI_STYLEGETFORE, 1), TnuCodeEditor::SciColor(0x006699));
    }
  }

  void commonSetupKeysAndInput() {
    TnuCodeEditor editor;
    editor.ApplyCommonSetup();
    QCOMPARE(editor.Send(TnuCodeEditor::SCI_GETTABWIDTH), 2L);
    QCOMPARE(editor.Send(TnuCodeEditor::SCI_GETWRAPMODE), long(TnuCodeEditor::SC_WRAP_WORD));
    QCOMPARE(editor.Send(TnuCodeEditor::SCI_GETMARGINWIDTHN, 1), 16L);
    editor.show();
    editor.setFocus();

    QTest::keyClicks(&editor, QStringLiteral("ab"));
    QCOMPARE(editor.GetText(), QStringLiteral("ab"));
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(editor.GetText().size() < 2);
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(editor.GetText(), QStringLiteral("ab"));

    editor.SetText(QStringLiteral("one\ntwo"));
    editor.Goto_CharPos(5);
    QTest::keyClick(&editor, Qt::Key_T, Qt::ControlModifier);  // no longer swaps lines
    QCOMPARE(editor.GetText(), QStringLiteral("one\ntwo"));
    // Ctrl+B arrives with the control character 0x02 as its text; it is not typed.
    QKeyEvent ctrlB(QEvent::KeyPress, Qt::Key_B, Qt::ControlModifier, QStringLiteral("\x02"));
    QApplication::sendEvent(&editor, &ctrlB);
    QCOMPARE(editor.GetText(), QStringLiteral("one\ntwo"));

    const long zoom = editor.Send(TnuCodeEditor::SCI_GETZOOM);
    QWheelEvent wheel(QPointF(5, 5), editor.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor.viewport(), &wheel);
    QCOMPARE(editor.Send(TnuCodeEditor::SCI_GETZOOM), zoom + 1);
  }

  // While a browser page loads, the component's background layout of a long wrapped text is
  // held back to a slice a second; when the page goes away (as when its load ends) the layout
  // goes on at full pace at once and comes to its end. While keys come it gets no slice, and it
  // goes on once they pause.
  void backgroundLayoutWaitsWhileAPageLoadsOrKeysCome() {
    // Watches the component's background timer: the intervals it fires at. The pacer hands a
    // firing on to the component itself, which shows it here twice at once; it counts once.
    struct TTimerWatch : QObject {
      QList<int> Intervals;
      QElapsedTimer SinceLast;
      bool eventFilter(QObject* aWatched, QEvent* aEvent) override {
        auto* timer = qobject_cast<QTimer*>(aWatched);
        if (aEvent->type() == QEvent::Timer && timer && timer->parent() &&
            timer->parent()->inherits("QsciScintillaQt") &&
            (timer->interval() == 0 ||
             timer->interval() == TBackgroundLayoutPacer::kSliceIntervalWhileLoadingMs ||
             timer->interval() == TBackgroundLayoutPacer::kTypingPauseMs)) {
          if (!SinceLast.isValid() || SinceLast.nsecsElapsed() > 200'000) {
            Intervals << timer->interval();
          }
          SinceLast.start();
        }
        return false;
      }
    } watch;
    TnuCodeEditor editor;
    editor.ApplyCommonSetup();
    editor.resize(400, 300);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    constexpr long kLines = 20000;
    // Wrapped to the end: the last line's display row counts every earlier line's rows.
    const auto wrappedToTheEnd = [&editor] {
      const long lines = editor.Send(TnuCodeEditor::SCI_GETLINECOUNT);
      return editor.Send(TnuCodeEditor::SCI_VISIBLEFROMDOCLINE, lines - 1) > (lines - 1) * 2;
    };
    // Installed last, it sees each firing first: the interval the slice came after.
    qApp->installEventFilter(&watch);

    auto page = std::make_unique<QObject>();
    TBrowserActivity::Inst().SetLoading(page.get(), true);
    const QString line = QStringLiteral("word ").repeated(40) + QStringLiteral("\n");
    editor.SetText(line.repeated(kLines));
    QTest::qWait(2500);
    QVERIFY(!wrappedToTheEnd());
    // A slice as the work began, then one a second (at full pace: hundreds).
    QVERIFY2(watch.Intervals.size() >= 2 && watch.Intervals.size() <= 4,
             qPrintable(QString::number(watch.Intervals.size())));
    QCOMPARE(watch.Intervals.last(), TBackgroundLayoutPacer::kSliceIntervalWhileLoadingMs);

    watch.Intervals.clear();
    page.reset();
    QVERIFY(!TBrowserActivity::Inst().AnyLoading());
    QTRY_VERIFY_WITH_TIMEOUT(wrappedToTheEnd(), 60000);
    QVERIFY(watch.Intervals.size() >= 2);
    QVERIFY(std::all_of(watch.Intervals.begin(), watch.Intervals.end(),
                        [](int aMs) { return aMs == 0; }));

    // A key every 30 ms for a second (the caret moving) as another long text is laid out: the
    // work waits, and comes to its end once the keys stop.
    QTimer keys;
    connect(&keys, &QTimer::timeout, &editor,
            [&editor] { QTest::keyClick(&editor, Qt::Key_Right); });
    keys.start(30);
    QTest::qWait(300);
    editor.SetText(line.repeated(kLines + 1));
    watch.Intervals.clear();
    QTest::qWait(1000);
    keys.stop();
    QVERIFY(watch.Intervals.contains(TBackgroundLayoutPacer::kTypingPauseMs));
    QTRY_VERIFY_WITH_TIMEOUT(wrappedToTheEnd(), 60000);
    qApp->removeEventFilter(&watch);
  }
};

TESSELO_TEST_MAIN(TstCodeEditor)
#include "tst_code_editor.moc"
