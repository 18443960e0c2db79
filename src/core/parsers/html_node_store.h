#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tesselo {

// The memory of one node list for texts: the copy of each source text its nodes point into and
// their decoded texts, handed out from large blocks and given back all at once when the list
// dies. The HTML editor parses its document again on every edit, each time into a new list, so
// the blocks of a list that died are kept (up to a bound) for the next one: a parse then writes
// into memory that is already mapped instead of faulting in fresh pages. The list's nodes live in
// blocks from the same pool.
class THtmlNodeStore {
 public:
  THtmlNodeStore() = default;
  ~THtmlNodeStore();
  THtmlNodeStore(const THtmlNodeStore&) = delete;
  THtmlNodeStore& operator=(const THtmlNodeStore&) = delete;

  // A lasting copy of aText.
  std::string_view CopyText(std::string_view aText);
  // Room for up to aMaxSize bytes of text; give back what was not used with EndText.
  char* BeginText(std::size_t aMaxSize);
  std::string_view EndText(char* aBegin, std::size_t aUsedSize);

  // What the store holds, in bytes.
  std::size_t Bytes() const;

  // A block of aSize bytes (a multiple of the block size) aligned to the block size, from the
  // blocks the process keeps; GiveBlock hands it back.
  static char* TakeBlock(std::size_t aSize);
  static void GiveBlock(char* aBlock, std::size_t aSize);

  // The block size, and how many bytes of free blocks the process keeps for later lists.
  static constexpr std::size_t kBlockSize = std::size_t{2} << 20;
  static constexpr std::size_t kMaxKeptBytes = std::size_t{192} << 20;

 private:
  struct TBlock {
    char* Data;
    std::size_t Size;
  };
  // Adds a block of at least aMinSize bytes and returns it.
  char* NewBlock(std::size_t aMinSize);

  std::vector<TBlock> FBlocks;
  char* FCursor = nullptr;
  char* FLimit = nullptr;
};

}  // namespace tesselo
