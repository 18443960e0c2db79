#pragma once

#include <cstdint>
#include <string>

namespace tesselo {

// What a document knows about its file as it was read or last written: enough to notice that
// another program has rewritten it, replaced it by another file, or put a symbolic link in its
// place before we write over it.
struct TFileStamp {
  bool Exists = false;
  bool IsSymLink = false;  // the name itself is a symbolic link
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;  // of the file the name finally refers to
  std::int64_t Size = 0;
  std::int64_t MTimeNs = 0;

  bool operator==(const TFileStamp&) const = default;
};

TFileStamp ReadFileStamp(const std::string& aFileName);

enum class TOutsideChange {
  None,        // the file is as we know it
  Missing,     // it is gone (a save simply writes it anew)
  Rewritten,   // same file, other size or time
  Replaced,    // another file now has the name (a rename over it)
  LinkSwapped  // a symbolic link now stands where a plain file was (or the other way round)
};

// Compares what the file is now with what we knew. A document that never had a file (aKnown
// does not exist) sees no change.
TOutsideChange CompareFileStamp(const TFileStamp& aKnown, const TFileStamp& aNow);

}  // namespace tesselo
