#pragma once

#include <QObject>
#include <QPointer>
#include <any>
#include <functional>
#include <memory>
#include <stop_token>

// Ordered work in the background: the body runs on a worker thread with copies of what it needs,
// polls its stop token, and posts numbered messages; the messages and then the end notification
// arrive on the user-interface thread in the order they were sent. The editors parse with it,
// the find window searches the open editors with it.
class TParseTask final : public QObject {
  Q_OBJECT
 public:
  // Message numbers of the editors' parses: the amended source text, then the token list.
  static constexpr int kMsgAmendedSource = 1;
  static constexpr int kMsgTokenList = 2;

  using TPost = std::function<void(int aMsgId, std::any aPayload)>;
  using TBody = std::function<void(std::stop_token aStop, const TPost& aPost)>;

  // aOnMessage and aOnEnd run on the thread that created the task, with this task alive.
  TParseTask(TBody aBody, std::function<void(int, const std::any&)> aOnMessage,
             std::function<void()> aOnEnd, QObject* aParent = nullptr);
  ~TParseTask() override;

  // Drops a parse result on a worker thread when this is its last holder: freeing the node
  // list of a big page takes milliseconds that the user-interface thread should not spend.
  static void ReleaseInBackground(std::shared_ptr<const void> aResult);

  void Start();
  void Cancel();
  bool IsRunning() const;

 private:
  struct TShared;
  std::shared_ptr<TShared> FShared;
  TBody FBody;
  std::function<void(int, const std::any&)> FOnMessage;
  std::function<void()> FOnEnd;
};
