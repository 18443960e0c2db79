/*
 * Checks the length-prefixed IPC frame format. EncodeFrame turns a message into bytes.
 * TFrameReader collects the bytes it is fed and reports NeedMore, Ready or Invalid, and Take hands
 * out each finished message.
 */
#include "core/ipc/ipc_message.h"

#include <gtest/gtest.h>

namespace tesselo::ipc {
namespace {

TEST(IpcFrame, RoundTripsByteByByte) {
  const TMessageData sent{{"params", R"({"cmd":"readData"})"}, {"text", "h\xC3\xA9llo\n\0x"}};
  const std::string frame = EncodeFrame(sent) + EncodeFrame({{"second", ""}});
  TFrameReader reader(kMaxRequestBytes);
  std::vector<TMessageData> received;
  // Feeding one byte at a time splits every header and body at every possible point. Take is
  // called until it returns nothing.
  for (char c : frame) {
    if (reader.Feed(std::string_view(&c, 1)) == TFrameReader::TStatus::Ready) {
      while (auto msg = reader.Take()) {
        received.push_back(*msg);
      }
    }
  }
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0], sent);
  EXPECT_EQ(received[1].at("second"), "");
  // After the last complete frame, the reader is waiting for more bytes.
  EXPECT_EQ(reader.Status(), TFrameReader::TStatus::NeedMore);
}

TEST(IpcFrame, BadFramesAreInvalidForGood) {
  // frameOf writes a four-byte big-endian length and then the body; a 2-byte body gets the header
  // 00 00 00 02.
  const auto frameOf = [](std::string body) {
    const auto n = static_cast<std::uint32_t>(body.size());
    return std::string{static_cast<char>(n >> 24), static_cast<char>(n >> 16),
                       static_cast<char>(n >> 8), static_cast<char>(n)} +
           body;
  };
  // Per these cases, only a JSON object with string values is accepted. A header announcing
  // 0xFFFFFFFF bytes is refused too.
  for (const std::string& bad : {frameOf("not json"), frameOf("[1,2]"), frameOf(R"({"a":1})"),
                                 frameOf(R"({"a":{"b":"c"}})"), std::string("\xFF\xFF\xFF\xFF")}) {
    TFrameReader reader(kMaxRequestBytes);
    EXPECT_EQ(reader.Feed(bad), TFrameReader::TStatus::Invalid);
    // Once invalid, the reader also refuses a frame that is good on its own.
    EXPECT_EQ(reader.Feed(EncodeFrame({{"ok", "1"}})), TFrameReader::TStatus::Invalid);
    EXPECT_FALSE(reader.Take());
  }
}

TEST(IpcFrame, OversizedLengthIsRejectedBeforeItsBodyArrives) {
  TFrameReader reader(16);
  // With a limit of 16, a header announcing 0x11, that is 17 bytes, is refused before any body
  // byte arrives.
  EXPECT_EQ(reader.Feed(std::string("\0\0\0\x11", 4)), TFrameReader::TStatus::Invalid);
}

TEST(IpcFrame, InvalidUtf8IsReplacedNotThrown) {
  TFrameReader reader(kMaxRequestBytes);
  ASSERT_EQ(reader.Feed(EncodeFrame({{"stringData", "a\xFF"}})), TFrameReader::TStatus::Ready);
  EXPECT_EQ(reader.Take()->at("stringData"), "a\xEF\xBF\xBD");
}

}  // namespace
}  // namespace tesselo::ipc
