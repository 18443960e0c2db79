/*
 * Trace state lives on the heap only while a sink is installed; without it Edit and Mark return at
 * once.
 */
#include "shell/edit_trace.h"

#include <QElapsedTimer>

namespace {

struct TTraceState {
  EditTrace::TSink Sink;
  QElapsedTimer Clock;
  qint64 LastNs = 0;
};

TTraceState* gTrace = nullptr;

}  // namespace

namespace EditTrace {

void SetSink(TSink aSink) {
  if (!aSink) {
    delete gTrace;
    gTrace = nullptr;
    return;
  }
  if (!gTrace) {
    // The clock starts only here, so replacing one sink with another keeps the clock and the last
    // mark.
    gTrace = new TTraceState;
    gTrace->Clock.start();
  }
  gTrace->Sink = std::move(aSink);
}

void Edit() {
  if (gTrace) {
    gTrace->LastNs = gTrace->Clock.nsecsElapsed();
  }
}

void Mark(const char* aStage) {
  if (!gTrace) {
    return;
  }
  const qint64 now = gTrace->Clock.nsecsElapsed();
  // Marks at 2,000,000 ns and 5,500,000 ns report 3.5 ms.
  const double ms = static_cast<double>(now - gTrace->LastNs) / 1e6;
  gTrace->LastNs = now;
  gTrace->Sink(aStage, ms);
}

}  // namespace EditTrace
