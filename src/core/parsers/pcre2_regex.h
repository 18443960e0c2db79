#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace tesselo {

// A compiled PCRE2 pattern (8-bit, byte mode, JIT when available). Byte mode keeps matching
// safe on damaged UTF-8; the patterns we use only name ASCII characters. A compiled pattern may
// be shared by threads: each search makes its own match data.
class TPcre2Regex {
 public:
  // Compiles aPattern; throws std::invalid_argument with PCRE2's message when it does not.
  TPcre2Regex(std::string_view aPattern, bool aCaseless, bool aDotAll);
  ~TPcre2Regex();
  TPcre2Regex(const TPcre2Regex&) = delete;
  TPcre2Regex& operator=(const TPcre2Regex&) = delete;

  // The byte range [first, second) of the first match at or after aStart; nullopt when there is
  // none (a search that hits PCRE2's work limit also counts as none).
  std::optional<std::pair<std::size_t, std::size_t>> Find(std::string_view aSubject,
                                                          std::size_t aStart) const;

 private:
  void* FCode = nullptr;  // pcre2_code_8, kept opaque so callers need no PCRE2 headers
};

}  // namespace tesselo
