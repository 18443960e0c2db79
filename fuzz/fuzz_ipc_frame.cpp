// The local IPC server reads frames from any process of the user: no byte sequence may crash
// the reader or the answer logic.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ipc/editor_text_request.h"
#include "core/ipc/ipc_message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tesselo::ipc;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TFrameReader reader(kMaxRequestBytes);
  // Feed in two uneven pieces to exercise partial frames.
  reader.Feed(bytes.substr(0, size / 3));
  reader.Feed(bytes.substr(size / 3));
  const TEditorTextLookup lookup{[](std::int64_t id) -> std::optional<std::string> {
                                   return id == 1 ? std::optional<std::string>("text")
                                                  : std::nullopt;
                                 },
                                 [](const std::string&) { return std::optional<std::string>(); }};
  while (auto message = reader.Take()) {
    const TMessageData answer = AnswerMessage(*message, lookup);
    (void)EncodeFrame(answer);
  }
  (void)ParseEditorTextRequest(bytes);
  return 0;
}
