#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tesselo {

// The tabs that were open when the program last quit, so that they come back at the next start:
// each file with where the user was in it and how its page was laid out.
struct TOpenTab {
  std::string File;            // a local file's absolute path
  std::int64_t Caret = 0;      // the caret, in characters from the start of the text
  std::int64_t FirstLine = 0;  // the first line in view, from 0
  int Split = 0;               // the page's editor/preview split, as the window numbers it
  bool Preview = false;        // whether the page showed its preview

  bool operator==(const TOpenTab&) const = default;
};

struct TOpenTabs {
  std::vector<TOpenTab> Tabs;
  int Active = -1;  // index into Tabs; -1 when the start page was the active tab

  bool operator==(const TOpenTabs&) const = default;
};

// As kept in the settings: a JSON object.
std::string WriteOpenTabs(const TOpenTabs& aTabs);

// What a settings value holds. A value that is not such a record (an older or damaged one) gives
// no tabs rather than an error: the program starts as if none had been open. Entries without a
// file are left out, numbers out of range are brought into range and an active index that names
// no tab becomes -1.
TOpenTabs ReadOpenTabs(std::string_view aJson);

}  // namespace tesselo
