#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/charset.h"
#include "core/search/find_params.h"
#include "core/search/search_pattern.h"

namespace tesselo {

// What a file looked like when it was read: a replacement writes only over the same file.
struct TSearchedFileStamp {
  std::int64_t Size = -1;
  std::int64_t MTimeNs = -1;
  bool operator==(const TSearchedFileStamp&) const = default;
};
std::optional<TSearchedFileStamp> StampOfFile(const std::string& aFileName);

// A file's text as the folder search reads it: its byte-order mark and encoding (a mark decides;
// else valid UTF-8 is UTF-8; else the charset detector decides) and the text as UTF-8.
struct TDecodedFile {
  std::string Text;
  std::string Bom;  // the mark's bytes exactly as in the file
  TTextEncoding Encoding;
  std::string CharsetName;
};
TDecodedFile DecodeFileBytes(std::string_view aBytes);

// True for bytes that are not text: a NUL byte in the first 8 KiB that is not part of UTF-16.
bool LooksBinary(std::string_view aBytes);

enum class TFileSearchStatus { fssSearched, fssBinary, fssTooLarge, fssUnreadable };

struct TFileSearchResult {
  std::string FileName;
  TFileSearchStatus Status = TFileSearchStatus::fssSearched;
  std::string Message;  // why a file could not be searched, as a sentence
  TSearchedFileStamp Stamp;
  std::string CharsetName;
  std::vector<TNuMatchLine> Lines;
};

// Reads, decodes and searches one file. aBuffer is reused between calls by one thread. A file
// that vanishes or shrinks while it is read is reported unreadable; nothing throws but
// ESearchLimitError.
TFileSearchResult SearchFile(const std::string& aFileName, TSearchMatcher& aMatcher,
                             std::int64_t aMaxBytes, const std::stop_token& aStop,
                             std::string& aBuffer);

enum class TFileReplaceStatus {
  frsReplaced,
  frsNothingToReplace,
  frsChangedOnDisk,
  frsNotWritableBack,
  frsFailed
};

struct TFileReplaceResult {
  TFileReplaceStatus Status = TFileReplaceStatus::frsFailed;
  std::size_t Count = 0;
  std::string Message;  // a sentence for every status but frsReplaced
};

// Replaces every match of a file that is not open in an editor and writes it back atomically in
// its own encoding, byte-order mark and line breaks: bytes outside the matches stay as they
// were. Refuses a file whose stamp differs from aSearched (it changed since it was searched) and
// a file whose encoding cannot give back its own bytes or hold the replaced text.
// aOnlyLineNo (1-based) limits the replacement to one line; 0 replaces in the whole file.
TFileReplaceResult ReplaceInFile(const std::string& aFileName, TSearchMatcher& aMatcher,
                                 const TSearchedFileStamp& aSearched, std::int64_t aOnlyLineNo = 0);

}  // namespace tesselo
