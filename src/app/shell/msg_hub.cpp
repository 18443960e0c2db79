#include "shell/msg_hub.h"

#include <memory>

namespace {
std::unique_ptr<TMsgHub>& Instance() {
  static std::unique_ptr<TMsgHub> instance;
  return instance;
}
}  // namespace

TMsgHub& TMsgHub::Inst() {
  auto& instance = Instance();
  if (!instance) {
    instance.reset(new TMsgHub());
  }
  return *instance;
}

void TMsgHub::FreeInstance() {
  Instance().reset();
}

void TMsgHub::StopListening(const QObject* aReceiver) {
  // After shut-down freed the hub there is nothing to end, and no reason to start a new one.
  if (const auto& instance = Instance()) {
    instance->disconnect(aReceiver);
  }
}
