#include "core/css/css_rule_store.h"

#include <algorithm>
#include <utility>

namespace tesselo {

void* TCssRuleStore::Allocate(std::size_t aSize) {
  constexpr std::size_t kAlign = alignof(std::max_align_t);
  aSize = (aSize + kAlign - 1) / kAlign * kAlign;
  if (static_cast<std::size_t>(FLimit - FCursor) < aSize) {
    const std::size_t grown =
        FBlockSizes.empty() ? kFirstBlockSize : std::min(FBlockSizes.back() * 2, kMaxBlockSize);
    const std::size_t size = std::max(grown, aSize);
    FBlocks.push_back(std::make_unique_for_overwrite<std::max_align_t[]>(size / kAlign));
    FBlockSizes.push_back(size);
    FCursor = reinterpret_cast<char*>(FBlocks.back().get());
    FLimit = FCursor + size;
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
  std::unique_ptr<std::max_align_t[]> kept = std::move(FBlocks.back());
  const std::size_t keptSize = FBlockSizes.back();
  FBlocks.clear();
  FBlockSizes.clear();
  FBlocks.push_back(std::move(kept));
  FBlockSizes.push_back(keptSize);
  FCursor = reinterpret_cast<char*>(FBlocks.back().get());
  FLimit = FCursor + keptSize;
}

}  // namespace tesselo
