/*
 * A lazily created singleton keeps its subscribers as raw pointers in a vector. Broadcasts walk
 * that vector by index, so a receiver that unsubscribes during delivery does not invalidate the
 * walk. FreeInstance drops the whole list.
 */
#include "shell/global_msg_mgr.h"

#include <algorithm>
#include <memory>

namespace {
std::unique_ptr<TGlobalMsgMgr>& Instance() {
  static std::unique_ptr<TGlobalMsgMgr> instance;
  return instance;
}
}  // namespace

TGlobalMsgMgr& TGlobalMsgMgr::Inst() {
  auto& instance = Instance();
  if (!instance) {
    instance.reset(new TGlobalMsgMgr());
  }
  return *instance;
}

void TGlobalMsgMgr::FreeInstance() {
  Instance().reset();
}

bool TGlobalMsgMgr::SubscribeMessages(IEventsObserver* aObsvr) {
  Q_ASSERT(aObsvr);
  // A null or duplicate observer is refused, so each observer hears a given broadcast at most
  // once.
  if (!aObsvr ||
      std::find(FSubscribers.begin(), FSubscribers.end(), aObsvr) != FSubscribers.end()) {
    return false;
  }
  FSubscribers.push_back(aObsvr);
  return true;
}

void TGlobalMsgMgr::UnsubscribeMessages(IEventsObserver* aObsvr) {
  std::erase(FSubscribers, aObsvr);
}

bool TGlobalMsgMgr::BroadcastMsg(const QString& aMsgName, const TMsgValue& aValue,
                                 const TMsgValue& aSenderId) {
  // The count is taken once: subscribers added by a receiver wait for the next broadcast.
  const std::size_t count = FSubscribers.size();
  bool stop = false;
  // Once a receiver sets stop, the loop ends before reaching the next subscriber.
  for (std::size_t i = 0; i < count && !stop; ++i) {
    if (i >= FSubscribers.size()) {
      continue;  // the list shrank under us
    }
    FSubscribers[i]->ReceiveMsg(aMsgName, stop, aValue, aSenderId);
  }
  return true;
}
