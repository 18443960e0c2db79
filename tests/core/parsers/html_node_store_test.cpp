#include "core/parsers/html_node_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tesselo {
namespace {

// Texts of odd lengths, some written into room that was only partly used, fill block after
// block: every text must keep its bytes, and a text larger than a block must fit whole.
TEST(HtmlNodeStore, TextsKeepTheirBytesAcrossBlocks) {
  THtmlNodeStore store;
  std::vector<std::pair<std::string, std::string_view>> texts;
  for (int i = 0; i < 40000; ++i) {
    std::string text(static_cast<std::size_t>(i % 13), static_cast<char>('a' + i % 26));
    texts.emplace_back(text, store.CopyText(text));
    char* room = store.BeginText(200);
    std::memset(room, 'x', 7);
    texts.emplace_back(std::string(7, 'x'), store.EndText(room, 7));
  }
  const std::string large(THtmlNodeStore::kBlockSize + 17, 'L');
  const std::string_view largeCopy = store.CopyText(large);
  for (const auto& [text, copy] : texts) {
    ASSERT_EQ(copy, text);
  }
  EXPECT_EQ(largeCopy, large);
  EXPECT_GE(store.Bytes(), 2 * THtmlNodeStore::kBlockSize);
}

// Node lists find a node's block from its address: blocks must be aligned to their size.
TEST(HtmlNodeStore, BlocksAreAlignedToTheirSize) {
  std::vector<char*> blocks;
  for (int i = 0; i < 3; ++i) {
    blocks.push_back(THtmlNodeStore::TakeBlock(THtmlNodeStore::kBlockSize));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blocks.back()) % THtmlNodeStore::kBlockSize, 0u);
  }
  for (char* block : blocks) {
    THtmlNodeStore::GiveBlock(block, THtmlNodeStore::kBlockSize);
  }
}

}  // namespace
}  // namespace tesselo
