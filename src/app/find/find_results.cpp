/*
 * Keeps one results list per file: a vector owns the lists in the order they were added, and a
 * hash map finds them by name through raw pointers into that vector. Add, Remove and Clear change
 * both containers together, so a name lookup never returns a list that has been removed.
 */
#include "find/find_results.h"

#include <algorithm>

#include "core/common/string_utils.h"
#include "core/files/path_style.h"
#include "core/files/path_utils.h"

std::string TNuMatchFileList::Key(const QString& aName) {
  const std::string name = tesselo::ExcludeTrailingPathDelimiter(aName.toStdString());
  // The key drops a trailing path delimiter and, on a Windows-style host, is ASCII-lowercased. For
  // example, "Src/Main.PAS" and "src/main.pas" share a key there, but stay separate elsewhere.
  return tesselo::kHostPathStyle == tesselo::TPathStyle::Windows ? tesselo::AsciiLower(name) : name;
}

int TNuMatchLineList::MatchCount() const {
  int n = 0;
  for (const tesselo::TNuMatchLine& line : Lines) {
    n += static_cast<int>(line.OffsetList.size());
  }
  return n;
}

TNuMatchLineList* TNuMatchFileList::GetMatchLineListByFileNameOrUrl(const QString& aName) const {
  const auto it = FByName.find(Key(aName));
  return it == FByName.end() ? nullptr : it->second;
}

TNuMatchLineList* TNuMatchFileList::Add(std::unique_ptr<TNuMatchLineList> aList) {
  // A second list with an equal key replaces the map entry. Only the newest one is then found by
  // name, while both stay in FItems.
  FByName[Key(aList->FileNameOrUrl)] = aList.get();
  FItems.push_back(std::move(aList));
  return FItems.back().get();
}

void TNuMatchFileList::Remove(TNuMatchLineList* aList) {
  // The map entry is erased first, while aList is still alive to read its name from; the vector
  // erase below destroys it.
  FByName.erase(Key(aList->FileNameOrUrl));
  FItems.erase(std::remove_if(FItems.begin(), FItems.end(),
                              [aList](const auto& aItem) { return aItem.get() == aList; }),
               FItems.end());
}

void TNuMatchFileList::Clear() {
  FByName.clear();
  FItems.clear();
}

int TNuMatchFileList::TotalLines() const {
  int n = 0;
  for (const auto& list : FItems) {
    n += static_cast<int>(list->Lines.size());
  }
  return n;
}
