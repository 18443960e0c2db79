#include "find/find_results.h"

#include <algorithm>

#include "core/files/path_utils.h"

namespace {

std::string Normalized(const QString& aName) {
  std::string name = aName.toStdString();
  while (name.size() > 1 && (name.back() == '/' || name.back() == '\\')) {
    name.pop_back();
  }
  return name;
}

}  // namespace

int TNuMatchLineList::MatchCount() const {
  int n = 0;
  for (const tesselo::TNuMatchLine& line : Lines) {
    n += static_cast<int>(line.OffsetList.size());
  }
  return n;
}

TNuMatchLineList* TNuMatchFileList::GetMatchLineListByFileNameOrUrl(const QString& aName) const {
  const std::string wanted = Normalized(aName);
  for (const auto& list : FItems) {
    if (tesselo::SameFileName(Normalized(list->FileNameOrUrl), wanted)) {
      return list.get();
    }
  }
  return nullptr;
}

TNuMatchLineList* TNuMatchFileList::Add(std::unique_ptr<TNuMatchLineList> aList) {
  FItems.push_back(std::move(aList));
  return FItems.back().get();
}

void TNuMatchFileList::Remove(TNuMatchLineList* aList) {
  FItems.erase(std::remove_if(FItems.begin(), FItems.end(),
                              [aList](const auto& aItem) { return aItem.get() == aList; }),
               FItems.end());
}

int TNuMatchFileList::TotalLines() const {
  int n = 0;
  for (const auto& list : FItems) {
    n += static_cast<int>(list->Lines.size());
  }
  return n;
}
