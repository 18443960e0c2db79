#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tesselo {

// The unsaved state of one open document, as the crash journal keeps it: enough to offer the
// text back after the program stopped without saving it.
struct TJournalRecord {
  // The document's file: a full path, or the bare name of a new document never saved.
  std::string FileName;
  // Where the document came from (a web address), empty when it is a local file.
  std::string RemoteUrl;
  // When the text was taken, milliseconds since the epoch.
  std::int64_t TakenAtMs = 0;
  // The whole text, UTF-8.
  std::string Text;
};

// A journal file: a first line naming the format, a line of JSON describing the record (names,
// time, the text's length and checksum), then the text's bytes as they are.
std::string EncodeJournalRecord(const TJournalRecord& aRecord);
// Nothing for bytes that are not a whole journal file of this format (a foreign file, one cut
// short or damaged): such a file is never offered as a document's text.
std::optional<TJournalRecord> DecodeJournalRecord(std::string_view aBytes);

}  // namespace tesselo
