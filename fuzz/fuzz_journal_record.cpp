// A journal file is read back at start-up from whatever is on disk: no byte sequence may crash
// the reader, and what it accepts must read back the same once written again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/recovery/journal_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (const auto record = tesselo::DecodeJournalRecord(bytes)) {
    const auto again = tesselo::DecodeJournalRecord(tesselo::EncodeJournalRecord(*record));
    if (!again || again->Text != record->Text || again->FileName != record->FileName) {
      std::abort();
    }
  }
  return 0;
}
