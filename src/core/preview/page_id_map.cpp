#include "core/preview/page_id_map.h"

#include <algorithm>
#include <limits>

namespace tesselo {

std::int64_t TPageIdMap::Find(const std::vector<TRun>& aRuns, std::int64_t aId) {
  // The last run that starts at or before aId.
  auto after =
      std::upper_bound(aRuns.begin(), aRuns.end(), aId,
                       [](std::int64_t aValue, const TRun& aRun) { return aValue < aRun.From; });
  if (after == aRuns.begin()) {
    return aId;
  }
  return Through(*std::prev(after), aId);
}

std::vector<TPageIdMap::TRun> TPageIdMap::RunsOf(
    std::vector<std::pair<std::int64_t, std::int64_t>> aPairs) {
  // Already in order when the ids follow the document, as a parse numbers them.
  const auto byFrom = [](const auto& aA, const auto& aB) { return aA.first < aB.first; };
  if (!std::is_sorted(aPairs.begin(), aPairs.end(), byFrom)) {
    std::stable_sort(aPairs.begin(), aPairs.end(), byFrom);
  }
  // New content carries the ids of the new parse, which a kept element may hold in the page
  // too; of two pairs for one id the later counts, as it always has.
  std::vector<std::pair<std::int64_t, std::int64_t>> unique;
  unique.reserve(aPairs.size());
  for (const auto& pair : aPairs) {
    if (pair.first == pair.second) {
      continue;  // the default
    }
    if (!unique.empty() && unique.back().first == pair.first) {
      unique.back() = pair;
    } else {
      unique.push_back(pair);
    }
  }
  std::vector<TRun> runs;
  for (const auto& [from, to] : unique) {
    if (!runs.empty()) {
      TRun& last = runs.back();
      if (from == last.From + last.Count && to == last.To + last.Count) {
        ++last.Count;
        continue;
      }
    }
    runs.push_back({from, to, 1});
  }
  return runs;
}

TPageIdMap TPageIdMap::Updated(
    const std::vector<std::pair<std::int64_t, std::int64_t>>& aKept) const {
  std::vector<std::pair<std::int64_t, std::int64_t>> toPage;
  toPage.reserve(aKept.size());
  std::vector<std::pair<std::int64_t, std::int64_t>> toNode;
  toNode.reserve(aKept.size());
  // The kept ids come in document order, as a parse numbers them: the runs are walked alongside
  // them instead of searched once per element (tens of thousands on a big page).
  std::size_t next = 0;  // the first run starting after the largest id looked up so far
  std::int64_t largest = std::numeric_limits<std::int64_t>::min();
  for (const auto& [oldId, newId] : aKept) {
    std::int64_t pageId = oldId;
    if (oldId >= largest) {
      largest = oldId;
      while (next < FToPage.size() && FToPage[next].From <= oldId) {
        ++next;
      }
      if (next > 0) {
        pageId = Through(FToPage[next - 1], oldId);
      }
    } else {
      pageId = PageIdOf(oldId);
    }
    toPage.emplace_back(newId, pageId);
    toNode.emplace_back(pageId, newId);
  }
  TPageIdMap map;
  map.FToPage = RunsOf(std::move(toPage));
  map.FToNode = RunsOf(std::move(toNode));
  return map;
}

}  // namespace tesselo
