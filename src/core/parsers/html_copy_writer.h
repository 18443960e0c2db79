#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace tesselo {

// Writes the page copy straight into a string's buffer through a cursor. The copy is written
// piece by piece on every edit; checking the room once per piece instead of once per appended
// fragment keeps the writing a plain stream of stores.
class THtmlCopyWriter {
 public:
  // Writes into aOut from its start (its old text is dropped; its memory is reused). Memory for
  // about aExpectedSize bytes is reserved up front but only made writable (and so touched) a
  // stretch at a time, just before it is written: a fresh string for a large page then costs
  // no more page faults than the copy needs.
  THtmlCopyWriter(std::string& aOut, std::size_t aExpectedSize) : FOut(aOut) {
    FOut.clear();
    FOut.reserve(aExpectedSize);
    FOut.resize(std::min(FOut.capacity(), kStretch));
    FBegin = FOut.data();
    FCursor = FBegin;
    FEnd = FBegin + FOut.size();
  }
  THtmlCopyWriter(const THtmlCopyWriter&) = delete;
  THtmlCopyWriter& operator=(const THtmlCopyWriter&) = delete;
  // The string holds exactly what was written.
  ~THtmlCopyWriter() { FOut.resize(Size()); }

  // Lets the copy size the room it grows into from the source it is written from: *aRead of its
  // aTotal bytes are written so far. A copy that outgrows its room then moves once to room for
  // the whole copy (as the part written tells) instead of doubling again and again, and holds
  // the old and the new room together only once.
  void FollowSource(const std::size_t* aRead, std::size_t aTotal) {
    FRead = aRead;
    FTotal = aTotal;
  }

  std::size_t Size() const { return static_cast<std::size_t>(FCursor - FBegin); }
  // Forgets everything written.
  void Discard() { FCursor = FBegin; }

  // The cursor, with room for at least aSize bytes after it; move on with Advance.
  char* Room(std::size_t aSize) {
    if (static_cast<std::size_t>(FEnd - FCursor) < aSize) {
      Grow(aSize);
    }
    return FCursor;
  }
  void Advance(char* aNewCursor) { FCursor = aNewCursor; }

  void Append(std::string_view aText) {
    char* at = Room(aText.size());
    if (!aText.empty()) {
      std::memcpy(at, aText.data(), aText.size());
    }
    FCursor = at + aText.size();
  }
  void Append(char c) {
    *Room(1) = c;
    ++FCursor;
  }

 private:
  void Grow(std::size_t aSize) {
    const std::size_t used = Size();
    if (used + aSize > FOut.capacity() && FRead != nullptr && *FRead > 0 && *FRead < FTotal) {
      const double perByte = static_cast<double>(used) / static_cast<double>(*FRead);
      FOut.reserve(static_cast<std::size_t>(perByte * static_cast<double>(FTotal) * 1.125) + aSize +
                   kStretch);
    }
    // Within the reserved memory one stretch more; past it the string doubles its capacity.
    FOut.resize(std::max(used + aSize, std::min(FOut.size() + kStretch, FOut.capacity())));
    FBegin = FOut.data();
    FCursor = FBegin + used;
    FEnd = FBegin + FOut.size();
  }

  static constexpr std::size_t kStretch = 256 * 1024;

  std::string& FOut;
  const std::size_t* FRead = nullptr;
  std::size_t FTotal = 0;
  char* FBegin;
  char* FCursor;
  char* FEnd;
};

// Copies aSize bytes; the pieces of a tag (names, values, delimiters) are mostly a few bytes
// long, which two overlapping moves copy without the cost of a call.
inline void CopySmallOrLarge(char* aTo, const char* aFrom, std::size_t aSize) {
  if (aSize >= 8 && aSize <= 16) {
    std::uint64_t head;
    std::uint64_t tail;
    std::memcpy(&head, aFrom, 8);
    std::memcpy(&tail, aFrom + aSize - 8, 8);
    std::memcpy(aTo, &head, 8);
    std::memcpy(aTo + aSize - 8, &tail, 8);
  } else if (aSize >= 4 && aSize < 8) {
    std::uint32_t head;
    std::uint32_t tail;
    std::memcpy(&head, aFrom, 4);
    std::memcpy(&tail, aFrom + aSize - 4, 4);
    std::memcpy(aTo, &head, 4);
    std::memcpy(aTo + aSize - 4, &tail, 4);
  } else if (aSize < 4) {
    for (std::size_t i = 0; i < aSize; ++i) {
      aTo[i] = aFrom[i];
    }
  } else {
    std::memcpy(aTo, aFrom, aSize);
  }
}

// Copies aText to aAt and returns the position after it.
inline char* PutText(char* aAt, std::string_view aText) {
  CopySmallOrLarge(aAt, aText.data(), aText.size());
  return aAt + aText.size();
}

}  // namespace tesselo
