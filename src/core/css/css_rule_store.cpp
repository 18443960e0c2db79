#include "core/css/css_rule_store.h"

#include <algorithm>
#include <mutex>

namespace tesselo {

namespace {

using TBlock = TCssRuleStore::TBlock;

// Blocks of dead lists, shared by all threads: a list parsed on a worker may die on the
// user-interface thread.
class TKeptBlocks {
 public:
  // A kept block of exactly aSize bytes, or a new one.
  TBlock Take(std::size_t aSize) {
    {
      const std::lock_guard<std::mutex> lock(FLock);
      for (auto it = FBlocks.rbegin(); it != FBlocks.rend(); ++it) {
        if (it->Size == aSize) {
          const TBlock block = *it;
          FBlocks.erase(std::next(it).base());
          FKeptBytes -= aSize;
          return block;
        }
      }
    }
    return {new std::max_align_t[aSize / sizeof(std::max_align_t)], aSize};
  }

  void Give(const TBlock& aBlock) {
    {
      const std::lock_guard<std::mutex> lock(FLock);
      if (FKeptBytes + aBlock.Size <= TCssRuleStore::kMaxKeptBytes) {
        FBlocks.push_back(aBlock);
        FKeptBytes += aBlock.Size;
        return;
      }
    }
    delete[] aBlock.Data;
  }

 private:
  std::mutex FLock;
  std::vector<TBlock> FBlocks;
  std::size_t FKeptBytes = 0;
};

TKeptBlocks& KeptBlocks() {
  // Never destroyed: a list may die during the destruction of other static objects.
  static auto* kept = new TKeptBlocks;
  return *kept;
}

}  // namespace

TCssRuleStore::~TCssRuleStore() {
  for (const TBlock& block : FBlocks) {
    KeptBlocks().Give(block);
  }
}

void* TCssRuleStore::Allocate(std::size_t aSize) {
  constexpr std::size_t kAlign = alignof(std::max_align_t);
  aSize = (aSize + kAlign - 1) / kAlign * kAlign;
  if (static_cast<std::size_t>(FLimit - FCursor) < aSize) {
    const std::size_t grown =
        FBlocks.empty() ? kFirstBlockSize : std::min(FBlocks.back().Size * 2, kMaxBlockSize);
    FBlocks.push_back(KeptBlocks().Take(std::max(grown, aSize)));
    FCursor = reinterpret_cast<char*>(FBlocks.back().Data);
    FLimit = FCursor + FBlocks.back().Size;
  }
  void* result = FCursor;
  FCursor += aSize;
  return result;
}

void TCssRuleStore::Reset() {
  if (FBlocks.empty()) {
    return;
  }
  // The last block is the largest; the next parse of a similar sheet starts in it.
  const TBlock kept = FBlocks.back();
  FBlocks.pop_back();
  for (const TBlock& block : FBlocks) {
    KeptBlocks().Give(block);
  }
  FBlocks.assign(1, kept);
  FCursor = reinterpret_cast<char*>(kept.Data);
  FLimit = FCursor + kept.Size;
}

}  // namespace tesselo
