#include "core/preview/page_id_map.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace tesselo {
namespace {

using TPairs = std::vector<std::pair<std::int64_t, std::int64_t>>;

// The map as one entry per element, as the preview kept it before.
struct TNaiveMap {
  std::map<std::int64_t, std::int64_t> ToPage;
  std::map<std::int64_t, std::int64_t> ToNode;
  std::int64_t PageIdOf(std::int64_t aId) const {
    const auto at = ToPage.find(aId);
    return at == ToPage.end() ? aId : at->second;
  }
  std::int64_t NodeIdOf(std::int64_t aId) const {
    const auto at = ToNode.find(aId);
    return at == ToNode.end() ? aId : at->second;
  }
  TNaiveMap Updated(const TPairs& aKept) const {
    TNaiveMap map;
    for (const auto& [oldId, newId] : aKept) {
      const std::int64_t pageId = PageIdOf(oldId);
      if (pageId != newId) {
        map.ToPage[newId] = pageId;
        map.ToNode[pageId] = newId;
      }
    }
    return map;
  }
};

TEST(PageIdMap, InsertingNearTheTopShiftsTheRestAsOneRun) {
  // Elements 1..1000; two new ones after element 10: the old 11.. are now 13..
  TPairs kept;
  for (std::int64_t id = 1; id <= 1000; ++id) {
    kept.emplace_back(id, id <= 10 ? id : id + 2);
  }
  const TPageIdMap map = TPageIdMap().Updated(kept);
  EXPECT_EQ(map.RunCount(), 1u);
  EXPECT_EQ(map.PageIdOf(5), 5);
  EXPECT_EQ(map.PageIdOf(13), 11);
  EXPECT_EQ(map.PageIdOf(1002), 1000);
  EXPECT_EQ(map.PageIdOf(11), 11);  // new content keeps the id it was sent with
  EXPECT_EQ(map.NodeIdOf(11), 13);
  EXPECT_EQ(map.NodeIdOf(1000), 1002);
  EXPECT_EQ(map.NodeIdOf(1001), 1001);
  // Taking the two out again brings every id home.
  TPairs back;
  for (std::int64_t id = 1; id <= 1002; ++id) {
    if (id <= 10 || id >= 13) {
      back.emplace_back(id, id <= 10 ? id : id - 2);
    }
  }
  EXPECT_TRUE(map.Updated(back).IsIdentity());
}

// Random edits one after another, the kept pairs in document order or not: the runs answer as
// the entry per element did, for every id on either side.
TEST(PageIdMap, AgreesWithOneEntryPerElementOverManyEdits) {
  std::mt19937 random(20);
  TPageIdMap map;
  TNaiveMap naive;
  std::int64_t count = 300;
  for (int edit = 0; edit < 60; ++edit) {
    // Cut out [at, at + removed) and put `added` new elements there.
    const std::int64_t at = std::uniform_int_distribution<std::int64_t>(1, count)(random);
    const std::int64_t removed =
        std::min<std::int64_t>(count - at + 1, std::uniform_int_distribution<int>(0, 3)(random));
    const std::int64_t added = std::uniform_int_distribution<int>(0, 3)(random);
    TPairs kept;
    for (std::int64_t id = 1; id <= count; ++id) {
      if (id < at) {
        kept.emplace_back(id, id);
      } else if (id >= at + removed) {
        kept.emplace_back(id, id - removed + added);
      }
    }
    if (edit % 3 == 0) {
      std::shuffle(kept.begin(), kept.end(), random);
    }
    count += added - removed;
    map = map.Updated(kept);
    naive = naive.Updated(kept);
    for (std::int64_t id = 0; id <= count + 5; ++id) {
      ASSERT_EQ(map.PageIdOf(id), naive.PageIdOf(id)) << "edit " << edit << ", node " << id;
      ASSERT_EQ(map.NodeIdOf(id), naive.NodeIdOf(id)) << "edit " << edit << ", page " << id;
    }
  }
}

}  // namespace
}  // namespace tesselo
