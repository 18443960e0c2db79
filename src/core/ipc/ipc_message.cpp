/*
 * Encodes a record of named strings as one length-prefixed JSON frame and reassembles such frames
 * from a byte stream. EncodeFrame writes a 4-byte big-endian length before the JSON body.
 * TFrameReader buffers whatever Feed gives it, and Advance decodes the first whole frame into
 * FReady. Take hands that message out and moves on to the next frame already in the buffer. A
 * frame whose length exceeds the reader's limit, or whose body is not an object of strings, leaves
 * the reader Invalid.
 */
#include "core/ipc/ipc_message.h"

#include <nlohmann/json.hpp>

namespace tesselo::ipc {

std::string EncodeFrame(const TMessageData& aData) {
  nlohmann::json obj = nlohmann::json::object();
  for (const auto& [name, value] : aData) {
    obj[name] = value;
  }
  // Replace invalid UTF-8 instead of throwing: an editor's text always reaches the peer.
  const std::string body = obj.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // The length goes out as four bytes, high byte first; e.g. a 300-byte body gets the prefix bytes
  // 00 00 01 2C.
  const auto size = static_cast<std::uint32_t>(body.size());
  std::string frame;
  frame.reserve(4 + body.size());
  frame.push_back(static_cast<char>((size >> 24) & 0xFF));
  frame.push_back(static_cast<char>((size >> 16) & 0xFF));
  frame.push_back(static_cast<char>((size >> 8) & 0xFF));
  frame.push_back(static_cast<char>(size & 0xFF));
  frame += body;
  return frame;
}

std::optional<TMessageData> DecodeFrameBody(std::string_view aBody) {
  nlohmann::json parsed = nlohmann::json::parse(aBody, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_object()) {
    return std::nullopt;
  }
  TMessageData data;
  for (const auto& [name, value] : parsed.items()) {
    // A single non-string member such as {"a":1} rejects the whole body.
    if (!value.is_string()) {
      return std::nullopt;
    }
    data.emplace(name, value.get<std::string>());
  }
  return data;
}

TFrameReader::TStatus TFrameReader::Feed(std::string_view aBytes) {
  if (FStatus == TStatus::Invalid) {
    return FStatus;
  }
  FBuffer.append(aBytes);
  return Advance();
}

TFrameReader::TStatus TFrameReader::Advance() {
  // A decoded message that has not been taken holds back further frames, which wait in FBuffer.
  if (FReady) {
    return FStatus = TStatus::Ready;
  }
  if (FBuffer.size() < 4) {
    return FStatus = TStatus::NeedMore;
  }
  const auto byte = [this](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(FBuffer[i]));
  };
  const std::size_t length = (byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
  // The limit is checked before the body arrives, so an oversized announcement fails at once
  // without buffering it, and the buffered bytes are dropped.
  if (length > FMaxFrameBytes) {
    FBuffer.clear();
    return FStatus = TStatus::Invalid;
  }
  // FBuffer holds at least the four length bytes here, so the subtraction cannot wrap.
  if (FBuffer.size() - 4 < length) {
    return FStatus = TStatus::NeedMore;
  }
  FReady = DecodeFrameBody(std::string_view(FBuffer).substr(4, length));
  // The frame is removed whether or not its body decoded; a bad body still ends in Invalid.
  FBuffer.erase(0, 4 + length);
  return FStatus = FReady ? TStatus::Ready : TStatus::Invalid;
}

std::optional<TMessageData> TFrameReader::Take() {
  if (FStatus != TStatus::Ready) {
    return std::nullopt;
  }
  std::optional<TMessageData> out = std::move(FReady);
  FReady.reset();
  // Advance decodes a following frame that is already buffered, so Status() can be Ready again
  // without another Feed.
  Advance();
  return out;
}

}  // namespace tesselo::ipc
