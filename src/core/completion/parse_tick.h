#pragma once

#include <cstdint>

namespace tesselo {

// Milliseconds since an arbitrary fixed point (the monotonic clock), cut to 32 bits like the
// system tick count: what parsed lists are stamped with and edits are timed by.
std::uint32_t GetTickCount32();

// Whether a list stamped aParsedTick was produced no earlier than the edit at aLastEditTick.
// The difference is taken modulo 2^32, so the comparison holds across the counter's wrap
// (every 49.7 days) for stamps less than 24.8 days apart.
bool IsParsedTickCurrent(std::uint32_t aParsedTick, std::uint32_t aLastEditTick);

}  // namespace tesselo
