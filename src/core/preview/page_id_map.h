#pragma once

// Which id an element carries in the shown page, given its id in the editor's latest parse, and
// back. An in-place update keeps the page's elements under the ids they were loaded with while
// every parse numbers the elements afresh; an edit near the top of a big page renumbers tens of
// thousands of them. Parses number elements in order, so the renumbering comes in long runs of
// consecutive ids moved by the same amount, and the map keeps those runs instead of one entry
// per element: an update costs a pass over the kept elements, with no hashing and no allocation
// per element.
#include <cstdint>
#include <utility>
#include <vector>

namespace tesselo {

class TPageIdMap {
 public:
  // The map after an update that kept aKept ((old node id, new node id) of every element that
  // stays in the page) on a page this map described.
  TPageIdMap Updated(const std::vector<std::pair<std::int64_t, std::int64_t>>& aKept) const;

  // An id missing from the map is the same on both sides.
  std::int64_t PageIdOf(std::int64_t aNodeId) const { return Find(FToPage, aNodeId); }
  std::int64_t NodeIdOf(std::int64_t aPageId) const { return Find(FToNode, aPageId); }
  bool IsIdentity() const { return FToPage.empty(); }
  std::size_t RunCount() const { return FToPage.size(); }

 private:
  struct TRun {
    std::int64_t From;  // ids From .. From + Count - 1 stand for To .. To + Count - 1
    std::int64_t To;
    std::int64_t Count;
  };
  static std::int64_t Find(const std::vector<TRun>& aRuns, std::int64_t aId);
  // aId through aRun, the last run that starts at or before it.
  static std::int64_t Through(const TRun& aRun, std::int64_t aId) {
    return aId < aRun.From + aRun.Count ? aRun.To + (aId - aRun.From) : aId;
  }
  // Runs of consecutive pairs, sorted by From; pairs that map an id to itself are left out.
  static std::vector<TRun> RunsOf(std::vector<std::pair<std::int64_t, std::int64_t>> aPairs);

  std::vector<TRun> FToPage;  // node id -> page id
  std::vector<TRun> FToNode;  // page id -> node id
};

}  // namespace tesselo
