// Page copies come from whatever the user has typed: the comparison of an old and a new copy
// must accept any pair, and any element it finds must have its content inside the new copy.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/preview/page_copy_diff.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The old copy, a zero byte, the new copy.
  const std::size_t split = bytes.find('\0');
  const std::string_view oldCopy = bytes.substr(0, split);
  const std::string_view newCopy =
      split == std::string_view::npos ? bytes : bytes.substr(split + 1);
  if (const auto patch = tesselo::DiffPageCopies(oldCopy, newCopy);
      patch && patch->ContentChanged) {
    if (patch->ContentStart > patch->ContentEnd || patch->ContentEnd > newCopy.size()) {
      std::abort();
    }
  }
  (void)tesselo::CopyMayRunScripts(newCopy);
  return 0;
}
