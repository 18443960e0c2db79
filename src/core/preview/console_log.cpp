/*
 * Maps a page's console method names to levels, filters rows by level bit and by text ignoring
 * ASCII case, and keeps the bounded row list. Add drops the oldest rows until one more fits and
 * adds their count to FDropped; Clear empties the list and resets that count to zero.
 */
#include "core/preview/console_log.h"

#include <utility>

#include "core/common/string_utils.h"

namespace tesselo {

TConsoleLevel ConsoleLevelOfName(std::string_view aName) {
  if (aName == "info") {
    return TConsoleLevel::Info;
  }
  if (aName == "warn") {
    return TConsoleLevel::Warn;
  }
  if (aName == "error") {
    return TConsoleLevel::Error;
  }
  if (aName == "debug") {
    return TConsoleLevel::Debug;
  }
  if (aName == "result") {
    return TConsoleLevel::Result;
  }
  return TConsoleLevel::Log;
}

namespace {

bool ContainsIgnoringCase(std::string_view aText, std::string_view aPart) {
  if (aPart.size() > aText.size()) {
    return false;
  }
  for (std::size_t at = 0; at + aPart.size() <= aText.size(); ++at) {
    if (EqualsIgnoreAsciiCase(aText.substr(at, aPart.size()), aPart)) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool ConsoleRowPasses(const TConsoleRow& aRow, unsigned aLevels, std::string_view aText) {
  // Markers are let through before the level test, so a mask without the Marker bit still shows
  // them.
  if (aRow.Level == TConsoleLevel::Marker) {
    return true;
  }
  if ((aLevels & ConsoleLevelBit(aRow.Level)) == 0) {
    return false;
  }
  return aText.empty() || ContainsIgnoringCase(aRow.Text, aText) ||
         ContainsIgnoringCase(aRow.Where, aText);
}

std::size_t TConsoleLog::Add(TConsoleRow aRow) {
  std::size_t dropped = 0;
  // The constructor keeps FMaxRows at least 1, so this loop always leaves room; with a limit of 3
  // and 3 rows held, one row goes and 1 is returned.
  while (FRows.size() >= FMaxRows) {
    FRows.pop_front();
    ++dropped;
  }
  FDropped += dropped;
  FRows.push_back(std::move(aRow));
  return dropped;
}

void TConsoleLog::Clear() {
  FRows.clear();
  FDropped = 0;
}

}  // namespace tesselo
