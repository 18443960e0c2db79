#include "shell/parse_task.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <atomic>

#include "shell/exception_report.h"

struct TParseTask::TShared {
  std::stop_source Stop;
  std::atomic<bool> Running{false};
};

TParseTask::TParseTask(TBody aBody, std::function<void(int, const std::any&)> aOnMessage,
                       std::function<void()> aOnEnd, QObject* aParent)
    : QObject(aParent),
      FShared(std::make_shared<TShared>()),
      FBody(std::move(aBody)),
      FOnMessage(std::move(aOnMessage)),
      FOnEnd(std::move(aOnEnd)) {}

TParseTask::~TParseTask() {
  FShared->Stop.request_stop();
}

bool TParseTask::IsRunning() const {
  return FShared->Running.load();
}

void TParseTask::Cancel() {
  FShared->Stop.request_stop();
}

void TParseTask::ReleaseInBackground(std::shared_ptr<const void> aResult) {
  if (aResult.use_count() != 1) {
    return;  // someone else still holds it and frees it later
  }
  QThreadPool::globalInstance()->start([result = std::move(aResult)]() mutable { result.reset(); });
}

void TParseTask::Start() {
  FShared->Running = true;
  QPointer<TParseTask> self(this);
  auto shared = FShared;
  auto body = FBody;
  QThreadPool::globalInstance()->start([self, shared, body] {
    // Queued calls to the same receiver are delivered in the order they were posted, so every
    // message reaches the user-interface thread before the end notification. They go through the
    // application object, which outlives the task; the task itself is only touched there, where
    // the QPointer can be read safely.
    const TPost post = [self](int aMsgId, std::any aPayload) {
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [self, aMsgId, payload = std::move(aPayload)] {
            if (self && self->FOnMessage) {
              self->FOnMessage(aMsgId, payload);
            }
          },
          Qt::QueuedConnection);
    };
    try {
      body(shared->Stop.get_token(), post);
    } catch (...) {
      ReportUnhandledException(QStringLiteral("background parse"), std::current_exception());
    }
    shared->Running = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self] {
          if (self && self->FOnEnd) {
            self->FOnEnd();
          }
        },
        Qt::QueuedConnection);
  });
}
