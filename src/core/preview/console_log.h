#pragma once

// The rows of a preview's console, without a window: what the page said, at which level, where,
// and what a click on the row opens. The list is bounded: the oldest rows go first, and how many
// went is kept, so that a page logging without end costs a fixed amount of memory.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace tesselo {

enum class TConsoleLevel : std::uint8_t {
  Log,
  Info,
  Warn,
  Error,
  Debug,
  Result,  // the value of a script the user ran in the page
  Marker,  // a line of the console's own ("Page reloaded")
};
// The level of a page's console method name ("log", "warn", ...); Log for any other name.
TConsoleLevel ConsoleLevelOfName(std::string_view aName);
// A bit per level, for filters.
constexpr unsigned ConsoleLevelBit(TConsoleLevel aLevel) {
  return 1U << static_cast<unsigned>(aLevel);
}
inline constexpr unsigned kAllConsoleLevels = 0x7FU;

struct TConsoleRow {
  TConsoleLevel Level = TConsoleLevel::Log;
  std::string Text;   // as the page wrote it (with a stack after a line break, for errors)
  std::string Where;  // the place shown beside it ("index.html:12"); empty: none
  // What a click opens: a local file (empty: the page's own editor) and its 0-based line;
  // Line < 0: nothing.
  std::string File;
  int Line = -1;
};

// Whether aRow passes the console's filter: its level is among aLevels and aText (ignoring
// ASCII case) is in its text or its place. The console's own markers always pass.
bool ConsoleRowPasses(const TConsoleRow& aRow, unsigned aLevels, std::string_view aText);

class TConsoleLog {
 public:
  explicit TConsoleLog(std::size_t aMaxRows) : FMaxRows(aMaxRows == 0 ? 1 : aMaxRows) {}

  // Adds aRow at the end; returns how many of the oldest rows went to make room.
  std::size_t Add(TConsoleRow aRow);
  void Clear();

  const std::deque<TConsoleRow>& Rows() const { return FRows; }
  std::size_t MaxRows() const { return FMaxRows; }
  // Rows dropped since the last Clear.
  std::size_t Dropped() const { return FDropped; }

 private:
  std::size_t FMaxRows;
  std::deque<TConsoleRow> FRows;
  std::size_t FDropped = 0;
};

}  // namespace tesselo
