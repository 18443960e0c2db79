#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/search/file_search.h"
#include "core/search/find_params.h"

class QTreeWidgetItem;

// One file's results: its matching lines in line order and where they are shown.
struct TNuMatchLineList {
  QString FileNameOrUrl;
  std::vector<tesselo::TNuMatchLine> Lines;
  // Milliseconds since the epoch: the last change seen while results were shown, and the end of
  // the search that produced them.
  qint64 FileModified = 0;
  qint64 FileSearchedTime = 0;
  // Found on disk by a folder search (not in an editor): what the file was when it was read.
  bool FromDisk = false;
  tesselo::TSearchedFileStamp Stamp;
  QTreeWidgetItem* TreeviewNode = nullptr;

  bool IsDated() const { return FileModified > FileSearchedTime; }
  int MatchCount() const;
};

// The results of all files, one list per file with at least one match.
class TNuMatchFileList {
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  TNuMatchLineList* Items(int aIndex) const {
    return FItems[static_cast<std::size_t>(aIndex)].get();
  }
  // The list of the same file (names compared as the file system compares them, a trailing
  // separator ignored); null when there is none.
  TNuMatchLineList* GetMatchLineListByFileNameOrUrl(const QString& aName) const;
  TNuMatchLineList* Add(std::unique_ptr<TNuMatchLineList> aList);
  void Remove(TNuMatchLineList* aList);
  void Clear();
  int TotalLines() const;

 private:
  static std::string Key(const QString& aName);

  std::vector<std::unique_ptr<TNuMatchLineList>> FItems;
  // By name as the file system compares names: a folder search adds thousands of files.
  std::unordered_map<std::string, TNuMatchLineList*> FByName;
};
