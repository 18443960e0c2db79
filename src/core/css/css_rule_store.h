#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace tesselo {

// The memory of one rule list's rules and declarations, handed out from blocks and given back
// all at once when the list dies. Blocks start small, since a page may hold many small style
// blocks each with its own list, and grow with the sheet so that a large one needs few of them.
class TCssRuleStore {
 public:
  TCssRuleStore() = default;
  TCssRuleStore(const TCssRuleStore&) = delete;
  TCssRuleStore& operator=(const TCssRuleStore&) = delete;

  // aSize bytes aligned for any object; valid until Reset or until the store dies.
  void* Allocate(std::size_t aSize);
  // Takes back everything handed out (the caller has destroyed what lived there) and keeps the
  // largest block for the next parse of the same list.
  void Reset();

  static constexpr std::size_t kFirstBlockSize = std::size_t{4} << 10;
  static constexpr std::size_t kMaxBlockSize = std::size_t{256} << 10;

 private:
  std::vector<std::unique_ptr<std::max_align_t[]>> FBlocks;
  std::vector<std::size_t> FBlockSizes;
  char* FCursor = nullptr;
  char* FLimit = nullptr;
};

}  // namespace tesselo
