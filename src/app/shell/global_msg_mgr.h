#pragma once

#include <QString>
#include <vector>

#include "shell/msg_value.h"

// A receiver of program-wide broadcasts. Setting aStopDispatch keeps the message from the
// subscribers after this one.
class IEventsObserver {
 public:
  virtual ~IEventsObserver() = default;
  virtual void ReceiveMsg(const QString& aMsgName, bool& aStopDispatch, const TMsgValue& aValue,
                          const TMsgValue& aSenderId) = 0;
};

// The process-wide publish/subscribe hub through which editors, previews and the main window
// announce events to whoever cares. Main thread only; a broadcast calls every subscriber before
// it returns, so receivers defer anything heavy or re-entrant.
//
// Subscribers are widgets owned by their Qt parents: each one unsubscribes in its destructor.
class TGlobalMsgMgr {
 public:
  static TGlobalMsgMgr& Inst();
  // Ends the instance at shut-down; a later Inst() starts an empty one.
  static void FreeInstance();

  // Appends the observer unless it is already subscribed; true when it was added.
  bool SubscribeMessages(IEventsObserver* aObsvr);
  void UnsubscribeMessages(IEventsObserver* aObsvr);

  // Delivers the message to the subscribers in subscription order. Observers subscribed during
  // the broadcast first hear the next one; when the list shrinks during a broadcast the indices
  // past its end are skipped. An exception from a receiver ends this broadcast and propagates.
  bool BroadcastMsg(const QString& aMsgName, const TMsgValue& aValue, const TMsgValue& aSenderId);

  int SubscriberCount() const { return static_cast<int>(FSubscribers.size()); }

 private:
  TGlobalMsgMgr() = default;

  std::vector<IEventsObserver*> FSubscribers;
};
