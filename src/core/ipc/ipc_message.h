#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tesselo::ipc {

// One message on the local channel: a record of named string items ("params", "stringData").
using TMessageData = std::map<std::string, std::string, std::less<>>;

// Frames are a 4-byte big-endian length followed by that many bytes of a JSON object whose
// members are all strings. A peer that announces more than this is cut off: no request of ours
// comes near it, and an editor's text in an answer is allowed far more (see kMaxAnswerBytes).
inline constexpr std::size_t kMaxRequestBytes = std::size_t{64} * 1024;
inline constexpr std::size_t kMaxAnswerBytes = std::size_t{1} << 30;

std::string EncodeFrame(const TMessageData& aData);

// Collects bytes as they arrive and hands out whole messages.
class TFrameReader {
 public:
  enum class TStatus { NeedMore, Ready, Invalid };

  explicit TFrameReader(std::size_t aMaxFrameBytes) : FMaxFrameBytes(aMaxFrameBytes) {}

  // Adds received bytes. Once Invalid, the reader stays Invalid: the stream cannot be resynced.
  TStatus Feed(std::string_view aBytes);
  TStatus Status() const { return FStatus; }

  // The decoded message once Status() is Ready; the reader then starts on the next frame.
  std::optional<TMessageData> Take();

 private:
  TStatus Advance();

  std::size_t FMaxFrameBytes;
  std::string FBuffer;
  TStatus FStatus = TStatus::NeedMore;
  std::optional<TMessageData> FReady;
};

// Decodes one frame body (without its length); nullopt when it is not an object of strings.
std::optional<TMessageData> DecodeFrameBody(std::string_view aBody);

}  // namespace tesselo::ipc
