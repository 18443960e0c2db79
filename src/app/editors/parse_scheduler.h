#pragma once

#include <QObject>
#include <any>
#include <cstdint>
#include <functional>

#include "shell/parse_task.h"

// When an editor's text is parsed in the background: once the program is idle after an edit,
// one parse at a time (a keystroke during a parse stops it, and the text as it is once it has
// ended is parsed again), and which edit a result describes.
//
// Edits are counted: a result is current exactly when no edit came after the text it was made
// from (a millisecond stamp cannot tell a parse that began before an edit from one after it).
class TParseScheduler final : public QObject {
  Q_OBJECT
 public:
  struct THooks {
    // Runs when the program is idle after an edit; it calls Start with a body (or does not).
    std::function<void()> StartIdleParse;
    // A message of the running parse (never one of a parse that was dropped or replaced).
    std::function<void(int aMsgId, const std::any& aPayload)> OnMessage;
    // A parse has ended, finished or stopped.
    std::function<void()> OnEnd;
  };

  TParseScheduler(THooks aHooks, QObject* aParent);
  ~TParseScheduler() override;

  // The text changed (a load too: an earlier parse no longer describes it).
  void NoteEdit() { ++FEditCount; }
  // Edits so far, counted.
  std::uint64_t EditCount() const { return FEditCount; }
  // The edit count of the text the running (or last started) parse works on.
  std::uint64_t ParsingEditCount() const { return FParsingEditCount; }
  // Whether the last result taken (TakeResult) was made from the current text.
  bool IsResultCurrent() const { return FResultEditCount == FEditCount; }
  // The running parse's result has arrived.
  void TakeResult() { FResultEditCount = FParsingEditCount; }
  // A result made on this thread describes the current text.
  void MarkResultCurrent() { FResultEditCount = FEditCount; }

  // A parse once the event queue has run dry (the program is idle); several edits ask once.
  void ScheduleIdle();
  bool IsIdleParsePending() const { return FIdlePending; }
  // False while a parse runs: that one is stopped and the text parsed again once it has ended.
  bool CanStartNow();
  // Runs aBody on a worker; the text it parses is the text as of now.
  void Start(TParseTask::TBody aBody);
  bool IsRunning() const;
  // A parse made here and now replaces any other: an idle parse still pending is dropped and
  // the messages of one still running are ignored.
  void DropPending();
  // The editor closes: nothing is parsed or delivered any more.
  void Stop();

 private:
  void OnTaskEnd();

  THooks FHooks;
  TParseTask* FTask = nullptr;
  // Counts the parses started; the messages of a task whose number is not the last are stale.
  int FTaskNumber = 0;
  bool FIdlePending = false;
  bool FAgainWhenDone = false;  // the text changed while a parse ran
  bool FStopped = false;
  std::uint64_t FEditCount = 0;
  std::uint64_t FParsingEditCount = 0;
  std::uint64_t FResultEditCount = 0;
};
