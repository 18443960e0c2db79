#pragma once

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <string_view>
#include <vector>

namespace tesselo {

// The memory of one node list: its nodes, the copy of each source text its nodes point into and
// their decoded texts, handed out from large blocks and given back all at once when the list
// dies. The HTML editor parses its document again on every edit, each time into a new list, so
// the blocks of a list that died are kept (up to a bound) for the next one: a parse then writes
// into memory that is already mapped instead of faulting in fresh pages for every node.
//
// As a memory resource it serves the small arrays of the lists its nodes hold (an element's text
// children); what they give back is only reclaimed with the store.
class THtmlNodeStore : public std::pmr::memory_resource {
 public:
  THtmlNodeStore() = default;
  ~THtmlNodeStore() override;
  THtmlNodeStore(const THtmlNodeStore&) = delete;
  THtmlNodeStore& operator=(const THtmlNodeStore&) = delete;

  // aSize bytes aligned for any object; valid until the store dies. Asked for every node of
  // every parse, so the common case is written out here.
  void* Allocate(std::size_t aSize) {
    const std::size_t size = (aSize + kAlign - 1) / kAlign * kAlign;
    // Texts leave the cursor anywhere: objects start at the next aligned address. Blocks are
    // aligned and whole multiples of the alignment, so the padding never runs past a block.
    char* at = FCursor + (kAlign - reinterpret_cast<std::uintptr_t>(FCursor) % kAlign) % kAlign;
    if (FCursor == nullptr || static_cast<std::size_t>(FLimit - at) < size) {
      return AllocateInNewBlock(size);
    }
    FCursor = at + size;
    return at;
  }
  // A lasting copy of aText.
  std::string_view CopyText(std::string_view aText);
  // Room for up to aMaxSize bytes of text; give back what was not used with EndText.
  char* BeginText(std::size_t aMaxSize);
  std::string_view EndText(char* aBegin, std::size_t aUsedSize);

  // The block size, and how many bytes of free blocks the process keeps for later lists.
  static constexpr std::size_t kAlign = alignof(std::max_align_t);
  static constexpr std::size_t kBlockSize = std::size_t{2} << 20;
  static constexpr std::size_t kMaxKeptBytes = std::size_t{192} << 20;

 private:
  void* do_allocate(std::size_t aBytes, std::size_t aAlignment) override;
  void do_deallocate(void*, std::size_t, std::size_t) override {}
  bool do_is_equal(const std::pmr::memory_resource& aOther) const noexcept override {
    return this == &aOther;
  }

  struct TBlock {
    char* Data;
    std::size_t Size;
  };
  void* AllocateInNewBlock(std::size_t aSize);
  // Adds a block of at least aMinSize bytes and returns it.
  char* NewBlock(std::size_t aMinSize);

  std::vector<TBlock> FBlocks;
  char* FCursor = nullptr;
  char* FLimit = nullptr;
};

}  // namespace tesselo
