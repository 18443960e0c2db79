#include "core/parsers/html_node_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tesselo {
namespace {

// Texts of odd lengths leave the cursor unaligned; objects made after them must still be
// aligned, every text must keep its bytes, and a text larger than a block must fit whole.
TEST(HtmlNodeStore, TextsAndObjectsShareBlocksSafely) {
  THtmlNodeStore store;
  std::vector<std::pair<std::string, std::string_view>> texts;
  for (int i = 0; i < 20000; ++i) {
    std::string text(static_cast<std::size_t>(i % 13), static_cast<char>('a' + i % 26));
    texts.emplace_back(text, store.CopyText(text));
    void* object = store.Allocate(static_cast<std::size_t>(24 + i % 40));
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(object) % alignof(std::max_align_t), 0u) << i;
    std::memset(object, 0xEE, static_cast<std::size_t>(24 + i % 40));
  }
  const std::string large(THtmlNodeStore::kBlockSize + 17, 'L');
  const std::string_view largeCopy = store.CopyText(large);
  for (const auto& [text, copy] : texts) {
    ASSERT_EQ(copy, text);
  }
  EXPECT_EQ(largeCopy, large);
}

}  // namespace
}  // namespace tesselo
