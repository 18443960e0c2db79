#pragma once

#include <functional>

// Where one edit's time goes on its way to the page. The program marks the end of each stage;
// a benchmark installs a sink and is told each stage's wall-clock milliseconds since the
// previous mark. Without a sink a mark costs one test of a pointer, so the marks stay in the
// shipped program. Main thread only.
namespace EditTrace {

using TSink = std::function<void(const char* aStage, double aMs)>;

// Installs (or, with an empty sink, removes) the receiver of the stage times.
void SetSink(TSink aSink);

// An edit was made: the clock restarts, the stages after it are counted from here.
void Edit();

// The stage that ends now; its time runs from the previous mark.
void Mark(const char* aStage);

}  // namespace EditTrace
