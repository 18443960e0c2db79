/*
 * Checks the width-based file-name and path elision helpers against the fixed-width system font,
 * where every character is as wide as 'x', so limits can be given as character counts. File names
 * shrink at the head and keep the tail around the extension. Paths swap leading folders for "..."
 * and keep the last folder and the name.
 */
#include <QFontDatabase>
#include <QTest>

#include "support/test_main.h"
#include "controls/text_elision.h"

class TstTextElision : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void fileNames() {
    const QFontMetrics fm(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // With this font a width of n * ch holds exactly n characters, so 100 * ch is room for 100.
    const int ch = fm.horizontalAdvance(QLatin1Char('x'));
    // Fits: unchanged.
    QCOMPARE(ShortenFileNameToWidth(QStringLiteral("index.html"), fm, 100 * ch),
             QStringLiteral("index.html"));
    // No dot, or a short base name: whole, even when too wide.
    QCOMPARE(ShortenFileNameToWidth(QStringLiteral("READMEFILEWITHOUTDOT"), fm, ch),
             QStringLiteral("READMEFILEWITHOUTDOT"));
    QCOMPARE(ShortenFileNameToWidth(QStringLiteral("shortname.longextension"), fm, ch),
             QStringLiteral("shortname.longextension"));
    // The seven characters before the extension always stay; the head shrinks to fit.
    const QString name = QStringLiteral("a-very-long-page-name-final.html");
    const QString expected = QStringLiteral("a-very-lo...e-final.html");
    // The limit is the expected result's own width, 24 characters, so the head keeps as much as
    // still fits.
    QCOMPARE(ShortenFileNameToWidth(name, fm, fm.horizontalAdvance(expected)), expected);
    // Five characters cannot hold even the kept tail, so the result is "..." plus "e-final.html",
    // wider than the limit.
    QCOMPARE(ShortenFileNameToWidth(name, fm, 5 * ch), QStringLiteral("...e-final.html"));
  }

  void paths() {
    const QFontMetrics fm(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    const int ch = fm.horizontalAdvance(QLatin1Char('x'));
    QCOMPARE(ShortenPathToWidth(QStringLiteral("C:\\sites\\blog\\css\\style.css"), fm, 100 * ch),
             QStringLiteral("C:\\sites\\blog\\css\\style.css"));
    const QString windows = QStringLiteral("C:\\...\\css\\style.css");
    // At exactly this width the drive and the last folder stay, and "sites\blog" become one "...".
    QCOMPARE(ShortenPathToWidth(QStringLiteral("C:\\sites\\blog\\css\\style.css"), fm,
                                fm.horizontalAdvance(windows)),
             windows);
    const QString posix = QStringLiteral("/.../blog/style.css");
    QCOMPARE(ShortenPathToWidth(QStringLiteral("/home/ann/sites/blog/style.css"), fm,
                                fm.horizontalAdvance(posix)),
             posix);
    // Nothing but the name fits: the root goes too.
    QCOMPARE(ShortenPathToWidth(QStringLiteral("/home/ann/style.css"), fm, 3 * ch),
             QStringLiteral(".../style.css"));
  }
};

TESSELO_TEST_MAIN(TstTextElision)
#include "tst_text_elision.moc"
