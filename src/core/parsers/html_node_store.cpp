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

// Free blocks of lists that died, shared by the parses of all threads. Blocks come in whole
// multiples of the block size; one larger than that holds a whole source text, and is kept too
// so that parsing the same large document again does not fault in fresh memory every time.
class TBlockPool {
 public:
  static TBlockPool& Inst() {
    static TBlockPool* pool = new TBlockPool;  // never destroyed: lists may die at exit
    return *pool;
  }

  char* Take(std::size_t aSize) {
    {
      std::lock_guard lock(FMutex);
      for (std::size_t i = FFree.size(); i-- > 0;) {
        if (FFree[i].Size == aSize) {
          char* block = FFree[i].Data;
          FKeptBytes -= aSize;
          FFree.erase(FFree.begin() + static_cast<std::ptrdiff_t>(i));
          return block;
        }
      }
    }
    void* block = std::aligned_alloc(THtmlNodeStore::kBlockSize, aSize);
    if (block == nullptr) {
      throw std::bad_alloc();
    }
#if defined(MADV_HUGEPAGE)
    // One fault per block instead of one per page; a hint only, so its result does not matter.
    madvise(block, aSize, MADV_HUGEPAGE);
#endif
    return static_cast<char*>(block);
  }

  void Give(char* aBlock, std::size_t aSize) {
    {
      std::lock_guard lock(FMutex);
      if (FKeptBytes + aSize <= THtmlNodeStore::kMaxKeptBytes) {
        FFree.push_back({aBlock, aSize});
        FKeptBytes += aSize;
        return;
      }
    }
    std::free(aBlock);
  }

 private:
  struct TFreeBlock {
    char* Data;
    std::size_t Size;
  };
  std::mutex FMutex;
  std::vector<TFreeBlock> FFree;
  std::size_t FKeptBytes = 0;
};

}  // namespace

char* THtmlNodeStore::TakeBlock(std::size_t aSize) {
  return TBlockPool::Inst().Take(aSize);
}

void THtmlNodeStore::GiveBlock(char* aBlock, std::size_t aSize) {
  TBlockPool::Inst().Give(aBlock, aSize);
}

std::size_t THtmlNodeStore::Bytes() const {
  std::size_t bytes = 0;
  for (const TBlock& block : FBlocks) {
    bytes += block.Size;
  }
  return bytes;
}

THtmlNodeStore::~THtmlNodeStore() {
  for (const TBlock& block : FBlocks) {
    TBlockPool::Inst().Give(block.Data, block.Size);
  }
}

char* THtmlNodeStore::NewBlock(std::size_t aMinSize) {
  const std::size_t size =
      std::max<std::size_t>(1, (aMinSize + kBlockSize - 1) / kBlockSize) * kBlockSize;
  FBlocks.push_back({TBlockPool::Inst().Take(size), size});
  return FBlocks.back().Data;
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
