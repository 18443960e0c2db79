#pragma once

#include <cstddef>
#include <vector>

namespace tesselo {

// The memory of one rule list's rules and declarations, handed out from blocks and given back
// all at once when the list dies. Blocks start small, since a page may hold many small style
// blocks each with its own list, and grow with the sheet so that a large one needs few of them.
// The editors parse again on every edit, each time into a new list, so the blocks of a list
// that died are kept (up to a bound) for the next one: a parse then writes into memory that is
// already mapped instead of faulting in fresh pages for every rule.
class TCssRuleStore {
 public:
  TCssRuleStore() = default;
  ~TCssRuleStore();
  TCssRuleStore(const TCssRuleStore&) = delete;
  TCssRuleStore& operator=(const TCssRuleStore&) = delete;

  // aSize bytes aligned for any object; valid until Reset or until the store dies.
  void* Allocate(std::size_t aSize);
  // Takes back everything handed out (the caller has destroyed what lived there) and keeps the
  // largest block for the next parse of the same list.
  void Reset();

  static constexpr std::size_t kFirstBlockSize = std::size_t{4} << 10;
  static constexpr std::size_t kMaxBlockSize = std::size_t{64} << 10;
  // How many bytes of blocks of dead lists the process keeps for later ones.
  static constexpr std::size_t kMaxKeptBytes = std::size_t{16} << 20;

  struct TBlock {
    std::max_align_t* Data;
    std::size_t Size;
  };

 private:
  std::vector<TBlock> FBlocks;
  char* FCursor = nullptr;
  char* FLimit = nullptr;
};

}  // namespace tesselo
