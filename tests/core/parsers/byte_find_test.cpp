#include "core/parsers/byte_find.h"

#include <gtest/gtest.h>

#include <string>

namespace tesselo {
namespace {

// The byte is found at every distance around the sixteen bytes looked at inline, the first of
// several wins, and a search that finds nothing (or starts at the end) answers the size.
TEST(ByteFind, FindsTheFirstByteAtEveryDistance) {
  for (std::size_t size = 0; size <= 40; ++size) {
    for (std::size_t from = 0; from <= size; ++from) {
      std::string text(size, 'a');
      EXPECT_EQ(FindByte(text.data(), from, size, '<'), size) << size << ' ' << from;
      for (std::size_t at = from; at < size; ++at) {
        text.assign(size, 'a');
        text[at] = '<';
        if (at + 3 < size) {
          text[at + 3] = '<';
        }
        ASSERT_EQ(FindByte(text.data(), from, size, '<'), at) << size << ' ' << from << ' ' << at;
      }
    }
  }
  EXPECT_EQ(FindByte("ab", 5, 2, 'a'), 2u);
}

}  // namespace
}  // namespace tesselo
