// How fast a page reaches the browser through a program's own URL scheme, against the same
// bytes loaded by file: URL. Each round loads the page in two plain views, taking turns with
// the order alternating: by file:, and by a scheme handler replying with a QBuffer (what the
// preview's scheme does). Prints, per size, the median and 95th percentile of load() to
// loadFinished and, for the scheme replies, of the time from the browser's first read of the device
// to its last.
//
// The browser reads a reply on its IO thread into a data pipe of 64 KB, as far as the pipe has
// room, and reads on once the page has taken some out, so a device holding all its bytes (as a
// QBuffer does) is read as fast as the page's parser drains the pipe. A device that answers a
// read with nothing is read again only after its readyRead, which the browser hears on the
// main thread: each such wait costs a hop through the program's event loop.
//
// Usage: bench_scheme_delivery [ROUNDS]   (headless; default 9 rounds; pages of 10 KB, 100 KB
// and 3 MB)
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <vector>

#include "bench_support.h"

namespace {

const QByteArray kScheme = "benchdelivery";

// Marked up the way the preview's page copy is: an id on every element.
QByteArray MakeMarkedPage(qsizetype aBytes) {
  QByteArray page = "<!DOCTYPE html>\n<html><head><title>Bench</title></head><body>\n";
  for (int i = 0; page.size() < aBytes; ++i) {
    const QByteArray n = QByteArray::number(i * 3);
    page += "<section lumeid=\"" + n + "\"><h2 lumeid=\"" + n + "1\">Section " + n +
            "</h2><p lumeid=\"" + n + "2\">Some <b>bold</b> text, caf\xC3\xA9.</p></section>\n";
  }
  return page + "<p id=\"last\">end</p></body></html>\n";
}

// When the browser first and last read a reply (it reads on its own thread).
struct TReadTimes {
  std::atomic<qint64> FirstNs{-1};
  std::atomic<qint64> LastNs{-1};
  QElapsedTimer Clock;
  void Mark() {
    const qint64 now = Clock.nsecsElapsed();
    qint64 unset = -1;
    FirstNs.compare_exchange_strong(unset, now);
    LastNs = now;
  }
};

class TTimedBuffer : public QBuffer {
 public:
  TTimedBuffer(TReadTimes& aTimes, QObject* aParent) : QBuffer(aParent), FTimes(aTimes) {}

 protected:
  qint64 readData(char* aData, qint64 aMax) override {
    FTimes.Mark();
    return QBuffer::readData(aData, aMax);
  }

 private:
  TReadTimes& FTimes;
};

class TBenchSchemeHandler : public QWebEngineUrlSchemeHandler {
 public:
  QByteArray Body;
  TReadTimes Times;

  void requestStarted(QWebEngineUrlRequestJob* aJob) override {
    auto* buffer = new TTimedBuffer(Times, aJob);
    buffer->setData(Body);
    aJob->reply("text/html", buffer);
  }
};

// load() to loadFinished in ms, or negative when the page did not load.
double TimedLoad(QWebEngineView& aView, const QUrl& aUrl) {
  bool done = false;
  bool ok = false;
  const QMetaObject::Connection connection =
      QObject::connect(aView.page(), &QWebEnginePage::loadFinished, [&](bool aOk) {
        done = true;
        ok = aOk;
      });
  QElapsedTimer timer;
  timer.start();
  aView.load(aUrl);
  WaitUntil([&done] { return done; }, 20000);
  QObject::disconnect(connection);
  const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  return ok && WaitForJs(aView.page(), QStringLiteral("!!document.getElementById('last')"), 10000)
             ? ms
             : -1;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QWebEngineUrlScheme scheme(kScheme);
  // Registered as the preview's scheme is.
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  scheme.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
  QWebEngineUrlScheme::registerScheme(scheme);
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 9;

  TBenchSchemeHandler handler;
  handler.Times.Clock.start();
  QWebEngineProfile::defaultProfile()->installUrlSchemeHandler(kScheme, &handler);
  std::array<QWebEngineView, 2> views;
  for (QWebEngineView& view : views) {
    view.resize(1280, 800);
    view.show();
  }
  const char* names[2] = {"file:", "scheme, QBuffer"};
  QTemporaryDir dir;
  std::printf("load() to loadFinished, median / p95 ms; first to last read of the reply\n");
  for (const qsizetype bytes : {qsizetype{10} << 10, qsizetype{100} << 10, qsizetype{3} << 20}) {
    const QByteArray page = MakeMarkedPage(bytes);
    const QString file = dir.filePath(QStringLiteral("page%1.html").arg(bytes));
    if (!WriteFile(file, page)) {
      return 1;
    }
    handler.Body = page;
    std::array<std::vector<double>, 2> loads;
    std::array<std::vector<double>, 2> spreads;
    for (int round = 0; round <= rounds; ++round) {  // round 0 warms each view's renderer
      for (int k = 0; k < 2; ++k) {
        const int variant = (round + k) % 2;
        const QUrl url = variant == 0 ? QUrl::fromLocalFile(file)
                                      : QUrl(QStringLiteral("%1://site/page%2.html")
                                                 .arg(QString::fromLatin1(kScheme))
                                                 .arg(round));
        handler.Times.FirstNs = -1;
        handler.Times.LastNs = -1;
        const double ms = TimedLoad(views[static_cast<size_t>(variant)], url);
        if (round > 0 && ms >= 0) {
          loads[static_cast<size_t>(variant)].push_back(ms);
          if (variant > 0 && handler.Times.FirstNs >= 0) {
            spreads[static_cast<size_t>(variant)].push_back(
                static_cast<double>(handler.Times.LastNs - handler.Times.FirstNs) / 1e6);
          }
        }
      }
    }
    std::printf("  %lld KB page\n", static_cast<long long>(bytes >> 10));
    for (int variant = 0; variant < 2; ++variant) {
      const auto [median, p95] = MedianP95(loads[static_cast<size_t>(variant)]);
      std::printf("    %-22s load %7.1f / %7.1f", names[variant], median, p95);
      if (variant > 0) {
        const auto [spread, spreadP95] = MedianP95(spreads[static_cast<size_t>(variant)]);
        std::printf("   reads %7.1f / %7.1f", spread, spreadP95);
      }
      std::printf("\n");
    }
    std::fflush(stdout);
  }
  return 0;
}
