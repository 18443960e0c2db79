/*
 * Stamps parsed lists and edits with a wrapping 32-bit millisecond tick and compares two stamps.
 */
#include "core/completion/parse_tick.h"

#include <chrono>

namespace tesselo {

std::uint32_t GetTickCount32() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

bool IsParsedTickCurrent(std::uint32_t aParsedTick, std::uint32_t aLastEditTick) {
  // Parsed 5 after edit 0xFFFFFFFE: the difference is 7, non-negative, so the list is current.
  return static_cast<std::int32_t>(aParsedTick - aLastEditTick) >= 0;
}

}  // namespace tesselo
