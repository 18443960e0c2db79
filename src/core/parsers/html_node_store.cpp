#include "core/parsers/html_node_store.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace tesselo {

namespace {

constexpr std::size_t kAlign = alignof(std::max_align_t);

// Free standard-size blocks of lists that died, shared by the parses of all threads.
class TBlockPool {
 public:
  static TBlockPool& Inst() {
    static TBlockPool* pool = new TBlockPool;  // never destroyed: lists may die at exit
    return *pool;
  }

  char* Take() {
    {
      std::lock_guard lock(FMutex);
      if (!FFree.empty()) {
        char* block = FFree.back();
        FFree.pop_back();
        return block;
      }
    }
    void* block = std::aligned_alloc(THtmlNodeStore::kBlockSize, THtmlNodeStore::kBlockSize);
    if (block == nullptr) {
      throw std::bad_alloc();
    }
#if defined(MADV_HUGEPAGE)
    // One fault per block instead of one per page; a hint only, so its result does not matter.
    madvise(block, THtmlNodeStore::kBlockSize, MADV_HUGEPAGE);
#endif
    return static_cast<char*>(block);
  }

  void Give(char* aBlock) {
    {
      std::lock_guard lock(FMutex);
      if ((FFree.size() + 1) * THtmlNodeStore::kBlockSize <= THtmlNodeStore::kMaxKeptBytes) {
        FFree.push_back(aBlock);
        return;
      }
    }
    std::free(aBlock);
  }

 private:
  std::mutex FMutex;
  std::vector<char*> FFree;
};

}  // namespace

THtmlNodeStore::~THtmlNodeStore() {
  for (const TBlock& block : FBlocks) {
    if (block.Size == kBlockSize) {
      TBlockPool::Inst().Give(block.Data);
    } else {
      std::free(block.Data);
    }
  }
}

char* THtmlNodeStore::NewBlock(std::size_t aMinSize) {
  if (aMinSize <= kBlockSize) {
    FBlocks.push_back({TBlockPool::Inst().Take(), kBlockSize});
  } else {
    const std::size_t size = (aMinSize + kAlign - 1) / kAlign * kAlign;
    void* data = std::aligned_alloc(kAlign, size);
    if (data == nullptr) {
      throw std::bad_alloc();
    }
    FBlocks.push_back({static_cast<char*>(data), size});
  }
  return FBlocks.back().Data;
}

void* THtmlNodeStore::Allocate(std::size_t aSize) {
  const std::size_t size = (aSize + kAlign - 1) / kAlign * kAlign;
  // Texts leave the cursor anywhere: objects start at the next aligned address. Blocks are
  // aligned, so the padding never runs past a block's end.
  const std::size_t misalignment = reinterpret_cast<std::uintptr_t>(FCursor) % kAlign;
  if (misalignment != 0) {
    FCursor += std::min<std::size_t>(kAlign - misalignment, FLimit - FCursor);
  }
  if (static_cast<std::size_t>(FLimit - FCursor) < size) {
    FCursor = NewBlock(size);
    FLimit = FCursor + FBlocks.back().Size;
  }
  char* result = FCursor;
  FCursor += size;
  return result;
}

void* THtmlNodeStore::do_allocate(std::size_t aBytes, std::size_t aAlignment) {
  if (aAlignment <= kAlign) {
    return Allocate(aBytes);
  }
  // Stricter alignment than any object needs: leave room to move up to it.
  const auto raw = reinterpret_cast<std::uintptr_t>(Allocate(aBytes + aAlignment));
  return reinterpret_cast<void*>((raw + aAlignment - 1) / aAlignment * aAlignment);
}

char* THtmlNodeStore::BeginText(std::size_t aMaxSize) {
  if (static_cast<std::size_t>(FLimit - FCursor) >= aMaxSize) {
    return FCursor;
  }
  if (aMaxSize > kBlockSize / 4) {
    // A large text (a whole source) gets a block of its own, so that the rest of the current
    // block is not wasted; the cursor stays where it is.
    return NewBlock(aMaxSize);
  }
  FCursor = NewBlock(aMaxSize);
  FLimit = FCursor + FBlocks.back().Size;
  return FCursor;
}

std::string_view THtmlNodeStore::EndText(char* aBegin, std::size_t aUsedSize) {
  if (aBegin == FCursor) {
    FCursor += aUsedSize;
  }
  return {aBegin, aUsedSize};
}

std::string_view THtmlNodeStore::CopyText(std::string_view aText) {
  char* begin = BeginText(aText.size());
  if (!aText.empty()) {
    std::memcpy(begin, aText.data(), aText.size());
  }
  return EndText(begin, aText.size());
}

}  // namespace tesselo
